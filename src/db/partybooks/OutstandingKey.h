#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Where the next page of an outstanding list starts: the amount and party id of the last row of
// the page before it, in the list's order (amount descending, then party id).
struct OutstandingKey {
    std::int64_t amount = 0;
    std::string partyId;
};

}  // namespace qv
