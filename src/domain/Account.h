#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A ledger account of a company's chart of accounts; postings find it by its code.
struct Account {
    std::string accountId{};
    std::string companyId{};
    std::string accountName{};
    std::string accountCode{};
    std::string accountType{};  // "Asset", "Liability", "Equity", "Income", "Expense" or "Adjustment"
    std::optional<std::string> description{};
    std::int64_t isActive = 1;
    std::int64_t isSystem = 0;  // created by the system; the user may not change it
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Account fromJson(const Json& m);
    Json toJson() const;

    // A new active, user-made account at version 1, created and updated now. Reads the id, company,
    // name, code, type, description and device id from `fields`; an empty id or device id is filled.
    static Account create(Account fields);

    bool operator==(const Account&) const = default;
};

}  // namespace qv
