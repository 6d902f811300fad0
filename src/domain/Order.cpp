/*
 * Turns an order header into a row map and back, and derives changed orders by value. The
 * inherited parts read and write the parties, amounts and payable, and DocSync takes the sync
 * members, so only the order's own keys are spelled out here. A key added to fromJson needs its
 * twin in toJson, or its value is lost on a round trip.
 */
#include "domain/Order.h"

#include "domain/DocFields.h"
#include "domain/DocSync.h"
#include "domain/JsonRead.h"

#include <utility>

namespace qv {

Order Order::fromJson(const Json& m) {
    Order r;
    r.orderEntryId = JsonRead::requiredText(m, "order_entry_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.fyId = JsonRead::optionalText(m, "fy_id");
    r.readParties(m);
    r.orderNum = JsonRead::requiredText(m, "order_num");
    r.orderType = JsonRead::requiredText(m, "order_type");
    r.orderDate = JsonRead::date(m, "order_date");
    r.dueDate = JsonRead::date(m, "due_date");
    r.readAmounts(m);
    r.advancePaise = JsonRead::lenientInt(m, "advance_paise");
    r.readPayable(m);
    r.notes = JsonRead::optionalText(m, "notes");
    r.paymentMode = JsonRead::optionalText(m, "payment_mode");
    r.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    r.status = JsonRead::textOrEmpty(m, "status");
    DocSync::read(r, m);
    return r;
}

Json Order::toJson() const {
    Json j = Json::object();
    j["order_entry_id"] = orderEntryId;
    j["company_id"] = companyId;
    // The key is written even when the order has no year, so the row map has the same columns
    // either way.
    j["fy_id"] = DocFields::orNull(fyId);
    writeParties(j);
    j["order_num"] = orderNum;
    j["order_type"] = orderType;
    j["order_date"] = orderDate;
    j["due_date"] = dueDate;
    writeAmounts(j);
    j["advance_paise"] = advancePaise;
    writePayable(j);
    j["notes"] = DocFields::orNull(notes);
    j["payment_mode"] = DocFields::orNull(paymentMode);
    j["status"] = status;
    j["place_of_supply"] = DocFields::orNull(placeOfSupply);
    DocSync::write(*this, j);
    return j;
}

// Generates no id and stamps no time: those members and the status leave as the caller gave them.
Order Order::create(Order fields) {
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

Order Order::copyWith(std::string newStatus) const {
    Order copy = *this;
    copy.status = std::move(newStatus);
    return copy;
}

}  // namespace qv
