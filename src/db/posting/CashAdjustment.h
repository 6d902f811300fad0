#pragma once

#include <cstdint>
#include <string>

namespace qv {

// A manual correction of the cash in hand: one "JOURNAL" voucher numbered by the server, paid in
// cash, whose cash leg moves the balance and whose other leg (OPENING_BAL_EQ) keeps the books
// balanced. Cash in debits CASH, cash out credits it.
class CashAdjustment {
public:
    struct Entry {
        std::string companyId;
        bool cashIn = true;
        std::string amountText;   // rupees as typed; trimmed here
        std::string description;  // as typed, on the header and both legs
        std::int64_t entryDate = 0;
    };

    // Books the voucher and returns its id. Fails, writing nothing, on an amount that is not a
    // number, not above zero or above the ceiling ("Amount is too large"), a company without an
    // open year or without its CASH or OPENING_BAL_EQ account, a refused number request, or a
    // refused write. The amount and the accounts are checked before the server is asked, so those
    // failures use up no number.
    static std::string book(const Entry& entry);
};

}  // namespace qv
