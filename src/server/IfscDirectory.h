#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

namespace qv {

// The few bank branches the stand-in server knows, so the IFSC lookup of the bank-account form
// works on loopback. The rows are made up; an unknown code is not found, as with a real directory.
class IfscDirectory {
public:
    // The branch's record ("BANK", "BRANCH", ... ; a branch not on record has no "BRANCH"), found
    // by the code in any letter case.
    static std::optional<Json> find(const std::string& ifsc);
};

}  // namespace qv
