#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Where the next page of a newest-first list starts: the date and id of the last row of the page
// before it. A page found by key reads the same few rows at any depth, where an offset reads and
// drops every row before the page.
struct PageKey {
    std::int64_t date = 0;
    std::string id;
    // The leg, in lists of legs ordered by their voucher first (the cash book); empty elsewhere.
    std::string lineId{};
};

}  // namespace qv
