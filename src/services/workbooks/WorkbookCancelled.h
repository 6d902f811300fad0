#pragma once

#include <stdexcept>

namespace qv {

// Thrown by a workbook read or import that stopped because the user asked it to.
class WorkbookCancelled : public std::runtime_error {
public:
    WorkbookCancelled() : std::runtime_error("Upload cancelled") {}
};

}  // namespace qv
