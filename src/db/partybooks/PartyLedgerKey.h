#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Where the next page of a party ledger starts: the date and voucher id of the last row of the
// page before it, and the running balance after that row, which the next page continues.
struct PartyLedgerKey {
    std::int64_t date = 0;
    std::string transactionId;
    std::int64_t balance = 0;
};

}  // namespace qv
