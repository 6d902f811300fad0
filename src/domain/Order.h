#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Header of a sale or purchase order, with the advance received or paid against it.
struct Order {
    std::string orderEntryId{};
    std::string companyId{};
    std::optional<std::string> partyId{};
    std::string partyName{};
    std::optional<std::string> partyAddress{};
    std::optional<std::string> partyPincode{};
    std::optional<std::string> partyGstin{};
    std::string partyMobile{};
    std::optional<std::string> partyState{};
    std::optional<std::string> shipPartyId{};
    std::string shipPartyName{};
    std::optional<std::string> shipPartyAddress{};
    std::optional<std::string> shipPartyPincode{};
    std::optional<std::string> shipPartyState{};
    std::optional<std::string> shipPartyGstin{};
    std::string shipPartyMobile{};
    std::string orderNum{};
    std::string orderType{};  // "SALE_ORDER" or "PURCHASE_ORDER"
    std::int64_t orderDate = 0;
    std::int64_t dueDate = 0;
    std::int64_t subtotalPaise = 0;
    std::int64_t discountPaise = 0;
    std::int64_t taxableAmountPaise = 0;
    std::int64_t cgstPaise = 0;
    std::int64_t sgstPaise = 0;
    std::int64_t igstPaise = 0;
    std::int64_t cessPaise = 0;
    std::int64_t roundOffPaise = 0;
    std::int64_t grandTotalPaise = 0;
    std::int64_t payableAmountPaise = 0;
    std::int64_t advancePaise = 0;
    std::optional<std::string> notes{};
    std::optional<std::string> paymentMode{};  // mode of the advance
    std::optional<std::string> placeOfSupply{};
    std::string status{};  // empty when the row holds none
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Order fromJson(const Json& m);
    Json toJson() const;
    // A new order from the given fields; it starts undeleted at sync version 1.
    static Order create(Order fields);
    // The same order under another status; nothing else changes, sync version and times included.
    Order copyWith(std::string newStatus) const;

    bool operator==(const Order&) const = default;
};

}  // namespace qv
