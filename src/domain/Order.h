#pragma once

#include "base/Json.h"
#include "domain/DocumentAmounts.h"
#include "domain/DocumentParties.h"
#include "domain/DocumentPayable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Header of a sale or purchase order, with the advance received or paid against it.
struct Order : DocumentParties, DocumentAmounts, DocumentPayable {
    std::string orderEntryId{};
    std::string companyId{};
    // The financial year holding orderDate, within which the number is unique; empty on an order
    // stored by a program that kept no year on it.
    std::optional<std::string> fyId{};
    std::string orderNum{};
    std::string orderType{};  // "SALE_ORDER" or "PURCHASE_ORDER"
    std::int64_t orderDate = 0;
    std::int64_t dueDate = 0;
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
