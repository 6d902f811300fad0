#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

// A read cell as the row checks see it: a text as it is, an integer as its digits, a real as its
// shortest decimal text (1500.5), a boolean as true or false, nothing as "".
class WorkbookCellText {
public:
    static std::string of(const Json& cell);
};

}  // namespace qv
