#pragma once

#include "domain/TransactionLineView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// One voucher as the voucher list shows it; the voucher repository fills it row by row.
struct TransactionView {
    std::string transactionId{};
    std::string voucherNo{};  // empty when the row has none
    std::optional<std::string> partyName{};
    std::string type = "Unknown";  // the transaction type code, "Unknown" when the row has none
    std::optional<std::string> description{};
    std::int64_t date = 0;
    std::vector<TransactionLineView> lines{};
    std::optional<std::string> paymentMode{};  // "Cash", "UPI" ...; none for a voucher without one

    // The sum of the credits of every leg: what the voucher moved. AppError when the legs cannot
    // be added up.
    std::int64_t creditTotal() const;

    bool operator==(const TransactionView&) const = default;
};

}  // namespace qv
