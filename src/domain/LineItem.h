#pragma once

#include "base/Decimal.h"
#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// One line of any document. Its amounts are frozen as computed when the line was entered: nothing
// here recomputes them from the rates.
struct LineItem {
    std::string lineItemId{};
    std::string companyId{};
    std::string itemId{};
    std::optional<std::string> docId{};    // absent until the line is stored under a document
    std::optional<std::string> docType{};  // "SALE", "PURCHASE", "CREDIT_NOTE" ...
    std::string itemName{};
    std::string itemCode{};
    std::optional<std::string> itemHsn{};
    Decimal quantity{};  // counted in `unit`
    std::string unit{};
    std::optional<std::string> originalUnit{};  // the item's base unit
    std::int64_t unitPricePaise = 0;
    std::int64_t gstRate = 0;  // hundredths of a percent
    std::optional<std::string> gstCategory{};
    std::int64_t cessRate = 0;
    // As entered, times 100: hundredths of a percent for "PERCENT", paise for "AMOUNT".
    std::int64_t discountValue = 0;
    std::int64_t discountPaise = 0;
    std::optional<std::string> discountType{};
    std::int64_t subtotalPaise = 0;
    std::int64_t taxableAmountPaise = 0;
    std::int64_t cgstPaise = 0;
    std::int64_t sgstPaise = 0;
    std::int64_t igstPaise = 0;
    std::int64_t cessPaise = 0;
    std::int64_t lineTotalPaise = 0;  // taxable amount plus the three GST parts, without cess
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static LineItem fromJson(const Json& m);
    // The row map; created_at is stamped now when never set and updated_at is always now.
    Json toJson() const;

    // A new line without a document, undeleted, at sync version 1, with both times at the epoch
    // so that the first write stamps them; a line without a GST category is "NON_GST".
    static LineItem create(LineItem fields);
    // The same line with another quantity; the amounts are left as they were.
    LineItem copyWith(Decimal newQuantity) const;
    // A copy to store under a document: a fresh id, that document, undeleted, times unset.
    LineItem cloneForDocument(std::string newDocId, std::string newDocType) const;

    bool operator==(const LineItem&) const = default;
};

}  // namespace qv
