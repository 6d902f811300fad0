/*
 * Converts a document line between its struct and its row map, and makes lines in two ways: create
 * yields one that belongs to no document, and cloneForDocument copies a line into a given document
 * under a new id. Amounts are carried as they stand, with no arithmetic here. toJson writes the
 * current time as the update time, not the one the line holds.
 */
#include "domain/LineItem.h"

#include "base/Clock.h"
#include "base/Uuid.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"

#include <utility>

namespace qv {

LineItem LineItem::fromJson(const Json& m) {
    LineItem r;
    r.lineItemId = JsonRead::requiredText(m, "line_item_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.itemId = JsonRead::requiredText(m, "item_id");
    r.docId = JsonRead::optionalText(m, "doc_id");
    r.docType = JsonRead::optionalText(m, "doc_type");
    r.itemName = JsonRead::requiredText(m, "item_name");
    r.itemCode = JsonRead::requiredText(m, "item_code");
    r.itemHsn = JsonRead::optionalText(m, "item_hsn");
    // A quantity that is present but no decimal throws, so the whole line fails to load; the tax,
    // discount and total amounts below fall to 0 instead.
    r.quantity = JsonRead::quantity(m, "quantity");
    r.unit = JsonRead::requiredText(m, "unit");
    r.originalUnit = JsonRead::optionalText(m, "original_unit");
    r.unitPricePaise = DocFields::requiredStrictInt(m, "unit_price_paise");
    r.gstRate = JsonRead::lenientInt(m, "gst_rate");
    r.gstCategory = JsonRead::optionalText(m, "gst_category");
    r.cessRate = JsonRead::lenientInt(m, "cess_rate");
    r.discountValue = JsonRead::lenientInt(m, "discount_value");
    r.discountPaise = JsonRead::lenientInt(m, "discount_paise");
    r.discountType = JsonRead::optionalText(m, "discount_type");
    r.subtotalPaise = JsonRead::lenientInt(m, "subtotal_paise");
    r.taxableAmountPaise = JsonRead::lenientInt(m, "taxable_amount_paise");
    r.cgstPaise = JsonRead::lenientInt(m, "cgst_paise");
    r.sgstPaise = JsonRead::lenientInt(m, "sgst_paise");
    r.igstPaise = JsonRead::lenientInt(m, "igst_paise");
    r.cessPaise = JsonRead::lenientInt(m, "cess_paise");
    r.lineTotalPaise = JsonRead::lenientInt(m, "line_total_paise");
    r.isDeleted = JsonRead::lenientInt(m, "is_deleted");
    r.createdAt = DocFields::timeOrNow(m, "created_at");
    r.updatedAt = DocFields::timeOrNow(m, "updated_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json LineItem::toJson() const {
    // One clock reading serves both stamps, so they cannot differ by the time spent between two
    // readings.
    const std::int64_t now = Clock::now();
    Json j = Json::object();
    j["line_item_id"] = lineItemId;
    j["company_id"] = companyId;
    j["item_id"] = itemId;
    j["doc_id"] = DocFields::orNull(docId);
    j["doc_type"] = DocFields::orNull(docType);
    j["item_name"] = itemName;
    j["item_code"] = itemCode;
    j["item_hsn"] = DocFields::orNull(itemHsn);
    j["quantity"] = quantity.toString();
    j["unit"] = unit;
    j["original_unit"] = DocFields::orNull(originalUnit);
    j["unit_price_paise"] = unitPricePaise;
    j["gst_rate"] = gstRate;
    j["gst_category"] = DocFields::orNull(gstCategory);
    j["cess_rate"] = cessRate;
    j["discount_value"] = discountValue;
    j["discount_paise"] = discountPaise;
    j["discount_type"] = DocFields::orNull(discountType);
    j["subtotal_paise"] = subtotalPaise;
    j["taxable_amount_paise"] = taxableAmountPaise;
    j["cgst_paise"] = cgstPaise;
    j["sgst_paise"] = sgstPaise;
    j["igst_paise"] = igstPaise;
    j["cess_paise"] = cessPaise;
    j["line_total_paise"] = lineTotalPaise;
    j["is_deleted"] = isDeleted;
    j["created_at"] = DocFields::stampedCreatedAt(createdAt, now);
    j["updated_at"] = now;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

// A line taken from a document may be passed in, since its link to that document is cleared.
// Unlike Item::create this fills no ids: lineItemId and deviceId stay as given, so the caller sets
// them.
LineItem LineItem::create(LineItem fields) {
    fields.docId.reset();
    fields.docType.reset();
    // This is the code of GstRate::nonGst. Only the category is filled in; gstRate keeps the
    // caller's value.
    if (!fields.gstCategory) fields.gstCategory = "NON_GST";
    fields.isDeleted = 0;
    fields.createdAt = 0;
    fields.updatedAt = 0;
    fields.syncVersion = 1;
    return fields;
}

// Changes the quantity and nothing else, the id included. The amounts stay those of the old
// quantity: a line of 2 units at 500 paise with subtotal 1000, copied with quantity 3, still holds
// subtotal 1000 until the caller computes it again.
LineItem LineItem::copyWith(Decimal newQuantity) const {
    LineItem copy = *this;
    copy.quantity = newQuantity;
    return copy;
}

LineItem LineItem::cloneForDocument(std::string newDocId, std::string newDocType) const {
    LineItem copy = *this;
    // The source line keeps its own id, so the copy needs another one or the two would share a
    // key.
    copy.lineItemId = Uuid::v4();
    copy.docId = std::move(newDocId);
    copy.docType = std::move(newDocType);
    copy.isDeleted = 0;
    // The times of the source do not carry over, whereas syncVersion and deviceId do, as do the
    // quantity, prices and amounts.
    copy.createdAt = 0;
    copy.updatedAt = 0;
    return copy;
}

}  // namespace qv
