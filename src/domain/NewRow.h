#pragma once

#include <string>

namespace qv {

// Identity of a row this machine creates: the caller may pass an id and device id, and the
// factories fill whichever is left empty with a new UUID v4 and this machine's id.
class NewRow {
public:
    static std::string idOrNew(const std::string& given);
    static std::string deviceIdOrThis(const std::string& given);
};

}  // namespace qv
