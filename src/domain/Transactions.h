#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A voucher header. Vouchers are only ever written: a correction is a new voucher.
struct Transactions {
    std::string transactionId{};
    std::string companyId{};
    std::string fyId{};
    std::string voucherNo{};  // unique within company and financial year
    std::optional<std::string> invoiceRefNo{};
    std::string transactionType{};  // TransactionType code
    std::optional<std::string> paymentMode{};  // PaymentMode label
    std::optional<std::string> description{};
    std::optional<std::string> groupId{};  // shared by the vouchers of one payment event
    std::int64_t isReversed = 0;
    std::int64_t transactionDate = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    // The row map; is_deleted is left to the column default.
    Json toJson() const;

    // A new header from the given fields: not reversed, created and updated now, version 1; an
    // empty id or device id is filled.
    static Transactions create(Transactions fields);

    bool operator==(const Transactions&) const = default;
};

}  // namespace qv
