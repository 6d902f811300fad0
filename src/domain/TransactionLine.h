#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// One leg of a voucher. The record checks nothing; the table accepts a leg only with exactly one
// positive amount and the other 0.
struct TransactionLine {
    std::string transactionLineId{};
    std::string transactionId{};
    std::string companyId{};
    std::string accountId{};
    std::optional<std::string> partyAccountId{};  // the ledger account of the party the leg concerns
    std::int64_t debitPaise = 0;
    std::int64_t creditPaise = 0;
    std::optional<std::string> description{};
    std::optional<std::string> taxCode{};
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    // The row map; is_deleted is left to the column default.
    Json toJson() const;

    // A new leg from the given fields: created and updated now, version 1; an empty id or device
    // id is filled.
    static TransactionLine create(TransactionLine fields);

    bool operator==(const TransactionLine&) const = default;
};

}  // namespace qv
