#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A bank account of a company, printed on documents with its UPI payment code.
struct BankAccount {
    std::string bankAccountId{};
    std::string companyId{};
    std::string displayName{};
    std::string bankName{};
    std::string branch{};
    std::string accountNumber{};
    std::string ifsc{};
    std::int64_t openingBalance = 0;  // paise
    std::optional<std::string> upiId{};
    std::optional<std::string> upiQr{};  // the UPI payment string shown as a QR code
    std::int64_t isPrimary = 0;
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static BankAccount fromJson(const Json& m);
    Json toJson() const;

    // A new account from the entered fields: undeleted, created and updated now, version 1; an
    // empty id or device id is filled.
    static BankAccount create(BankAccount fields);

    bool operator==(const BankAccount&) const = default;
};

}  // namespace qv
