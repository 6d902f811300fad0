#pragma once

#include "base/Json.h"

#include <cstdint>

namespace qv {

// One voucher leg as the voucher list shows it.
struct TransactionLineView {
    std::int64_t debit = 0;   // paise
    std::int64_t credit = 0;  // paise

    // From a row of the voucher list query; amounts absent or null read as 0. The row must carry
    // transaction_line_id and account_id as text and description as text or nothing, and integer
    // amounts; anything else throws qv::AppError.
    static TransactionLineView fromQuery(const Json& row);

    bool operator==(const TransactionLineView&) const = default;
};

}  // namespace qv
