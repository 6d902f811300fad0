#pragma once

#include <string>

namespace qv {

// Where the next page of a list ordered by name starts: the name and id of the last row of the
// page before it. Like PageKey, a page found by key reads only its own rows at any depth.
struct NamePageKey {
    std::string name;
    std::string id;
};

}  // namespace qv
