#pragma once

#include "base/AppError.h"

#include <cstddef>
#include <string>

namespace qv {

// A row of an import piece that did not pass: the row's message, unchanged, and where the row
// stands in its piece (from 0), so the caller can point the user at the row of the workbook.
class BatchRowError : public AppError {
public:
    BatchRowError(const std::string& message, std::size_t index) : AppError(message), index_(index) {}
    std::size_t index() const { return index_; }

private:
    std::size_t index_;
};

}  // namespace qv
