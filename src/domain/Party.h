#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A customer or supplier of a company, with its own ledger account once stored.
struct Party {
    std::string partyId{};
    std::string companyId{};
    std::string partyName{};
    std::string partyType{};  // "Customer" or "Supplier"
    std::string mobile{};
    std::optional<std::string> email{};
    std::optional<std::string> gstin{};
    std::optional<std::string> pan{};
    std::optional<std::string> billingAdd{};
    std::optional<std::string> billingPincode{};
    std::optional<std::string> billingState{};
    std::optional<std::string> shippingAdd{};
    std::optional<std::string> shippingPincode{};
    std::optional<std::string> shippingState{};  // the place of supply derives from it
    std::optional<std::int64_t> openingBalance{};  // paise
    std::optional<std::int64_t> creditLimit{};     // paise
    std::optional<std::string> accountId{};
    std::optional<std::string> notes{};
    std::optional<std::string> additionalFields{};  // JSON text
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Party fromJson(const Json& m);
    Json toJson() const;

    // A new party from the entered fields: undeleted, created and updated now, version 1; an empty
    // id or device id is filled.
    static Party create(Party fields);
    // The same party attached to a ledger account; times and version unchanged.
    Party copy(std::optional<std::string> newAccountId) const;
    // An edit or soft delete: the given values replace the held ones, updated now, one version up.
    Party update(std::optional<std::string> newAccountId = std::nullopt,
                 std::optional<std::int64_t> newIsDeleted = std::nullopt) const;

    bool operator==(const Party&) const = default;
};

}  // namespace qv
