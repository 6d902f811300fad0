#pragma once

#include "base/Decimal.h"
#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A product or service of a company. It keeps no update time: every write stamps the current one.
struct Item {
    std::string itemId{};
    std::string companyId{};
    std::string itemName{};
    std::string itemType{};  // "Product" or "Service"
    std::string itemCode{};
    std::optional<std::string> itemHSN{};  // SAC for a service
    std::optional<std::string> itemLocation{};
    std::optional<std::string> batchNo{};
    std::optional<std::int64_t> expiryDate{};
    std::optional<std::string> packUnit{};  // unit label
    std::int64_t packSize = 0;            // base units per pack
    std::optional<std::string> baseUnit{};  // unit label
    std::optional<std::string> category{};
    std::int64_t salePrice = 0;      // paise per base unit
    std::int64_t purchasePrice = 0;  // paise per base unit
    std::optional<std::string> discountType{};  // "AMOUNT" or "PERCENT"
    // As entered, times 100: paise for "AMOUNT", hundredths of a percent for "PERCENT".
    std::int64_t discountValue = 0;
    std::int64_t gstRate = 0;  // hundredths of a percent
    std::optional<std::string> gstCategory{};  // GstRate code
    std::int64_t cessRate = 0;  // hundredths of a percent
    Decimal openingStock{};       // base units
    Decimal minStock{};           // reorder level
    std::optional<std::string> additionalFields{};  // JSON list of name/value pairs
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;  // 0 until first written
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Item fromJson(const Json& m);
    // The row map: created_at is the held time or, when never set, now; updated_at is always now.
    Json toJson() const;

    // A new item from the entered fields: undeleted, version 1, created_at left at the epoch so
    // the first write stamps it; an empty id or device id is filled.
    static Item create(Item fields);

    bool operator==(const Item&) const = default;
};

}  // namespace qv
