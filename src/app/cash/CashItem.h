#pragma once

#include "base/Json.h"

#include <QString>

#include <cstdint>
#include <string>

namespace qv {

// One line of the cash book: a leg on the CASH account, read the way a person reads it.
struct CashItem {
    std::int64_t date = 0;     // the voucher's date, epoch ms
    std::int64_t amount = 0;   // paise, never negative
    std::string description;   // the leg's, else the voucher's, else empty
    bool cashIn = true;        // debit at least credit
    std::string transactionType;  // the voucher's type code, empty when missing
    bool broughtForward = false;  // the window's opening line, of no voucher

    // From a cash-flow row (debit_paise, credit_paise, lineDescription, transactionDescription,
    // transaction_date, transaction_type); a missing amount counts as 0.
    static CashItem fromRow(const Json& row);
    // Debit less credit: negative for cash paid out.
    static std::int64_t signedAmount(const Json& row);

    // "Cash In" or "Cash Out".
    QString direction() const;
    // The date in the configured display pattern.
    QString dateText(const QString& pattern) const;
};

}  // namespace qv
