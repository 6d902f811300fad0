#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv {

// One section of a return as the screens show it: a title and its rows of label and value text.
struct ReturnCard {
    std::string title;
    std::vector<std::pair<std::string, std::string>> rows;
};

}  // namespace qv
