/*
 * Converts an item between its struct and its row map, and prepares new ones. A new item goes
 * through create, which sets createdAt to 0, and then toJson, which writes the current time in its
 * place; fromJson later reads the stored time back. Reading is forgiving with texts, whole numbers
 * and dates, but a stock quantity that is no decimal throws.
 */
#include "domain/Item.h"

#include "base/Clock.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"
#include "domain/NewRow.h"

namespace qv {

Item Item::fromJson(const Json& m) {
    Item r;
    r.itemId = JsonRead::requiredText(m, "item_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.itemName = JsonRead::requiredText(m, "item_name");
    r.itemType = JsonRead::requiredText(m, "item_type");
    r.itemCode = JsonRead::requiredText(m, "item_code");
    r.itemHSN = JsonRead::optionalText(m, "item_hsn");
    r.itemLocation = JsonRead::optionalText(m, "item_location");
    r.batchNo = JsonRead::optionalText(m, "batch_no");
    // An absent date stays absent, but a value that is no integer reads as 0, which counts as a
    // set date at the epoch.
    r.expiryDate = JsonRead::optionalLooseDate(m, "expiry_date");
    r.packUnit = JsonRead::optionalText(m, "pack_unit");
    r.packSize = JsonRead::lenientInt(m, "pack_size");
    r.baseUnit = JsonRead::optionalText(m, "base_unit");
    r.category = JsonRead::optionalText(m, "category");
    // Amounts and rates drop a fraction and fall to 0 when unreadable: the number 1250.9 gives
    // 1250, the text "abc" gives 0.
    r.salePrice = JsonRead::lenientInt(m, "sale_price_paise");
    r.purchasePrice = JsonRead::lenientInt(m, "purchase_price_paise");
    r.discountType = JsonRead::optionalText(m, "discount_type");
    r.discountValue = JsonRead::lenientInt(m, "discount_value");
    r.gstRate = JsonRead::lenientInt(m, "gst_rate");
    r.gstCategory = JsonRead::optionalText(m, "gst_category");
    r.cessRate = JsonRead::lenientInt(m, "cess_rate");
    r.openingStock = JsonRead::quantity(m, "opening_stock");
    r.minStock = JsonRead::quantity(m, "min_stock");
    r.additionalFields = JsonRead::optionalText(m, "additional_fields");
    r.isDeleted = JsonRead::lenientInt(m, "is_deleted");
    r.createdAt = JsonRead::looseDate(m, "created_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json Item::toJson() const {
    // One instant for both stamps, so a first write carries equal times.
    const auto now = Clock::now();
    Json j = Json::object();
    j["item_id"] = itemId;
    j["company_id"] = companyId;
    j["item_name"] = itemName;
    j["item_type"] = itemType;
    j["item_code"] = itemCode;
    j["item_hsn"] = DocFields::orNull(itemHSN);
    j["item_location"] = DocFields::orNull(itemLocation);
    j["batch_no"] = DocFields::orNull(batchNo);
    j["expiry_date"] = DocFields::orNull(expiryDate);
    j["pack_unit"] = DocFields::orNull(packUnit);
    j["pack_size"] = packSize;
    j["base_unit"] = DocFields::orNull(baseUnit);
    j["category"] = DocFields::orNull(category);
    j["sale_price_paise"] = salePrice;
    j["purchase_price_paise"] = purchasePrice;
    j["discount_type"] = DocFields::orNull(discountType);
    j["discount_value"] = discountValue;
    j["gst_rate"] = gstRate;
    j["gst_category"] = DocFields::orNull(gstCategory);
    j["cess_rate"] = cessRate;
    // Written as text, which fromJson parses back as a decimal, so the quantity does not pass
    // through a binary floating-point number.
    j["opening_stock"] = openingStock.toString();
    j["min_stock"] = minStock.toString();
    j["additional_fields"] = DocFields::orNull(additionalFields);
    j["is_deleted"] = isDeleted;
    // The stamp goes into the map only. This object keeps createdAt 0, so a later toJson of the
    // same object takes the time anew, while an item read back from the row holds the first one.
    j["created_at"] = createdAt == 0 ? now : createdAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    j["updated_at"] = now;
    return j;
}

Item Item::create(Item fields) {
    Item r = std::move(fields);
    r.itemId = NewRow::idOrNew(r.itemId);
    r.deviceId = NewRow::deviceIdOrThis(r.deviceId);
    r.isDeleted = 0;
    // Drops a time carried over from a copied item, since toJson keeps a createdAt other than 0.
    r.createdAt = 0;
    r.syncVersion = 1;
    return r;
}

}  // namespace qv
