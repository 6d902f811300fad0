#include "domain/Order.h"

#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/JsonRead.h"

#include <utility>

namespace qv {

Order Order::fromJson(const Json& m) {
    Order r;
    r.orderEntryId = JsonRead::requiredText(m, "order_entry_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    DocParties::read(r, m);
    r.orderNum = JsonRead::requiredText(m, "order_num");
    r.orderType = JsonRead::requiredText(m, "order_type");
    r.orderDate = JsonRead::date(m, "order_date");
    r.dueDate = JsonRead::date(m, "due_date");
    DocAmounts::read(r, m);
    r.roundOffPaise = JsonRead::lenientInt(m, "round_off_paise");
    r.grandTotalPaise = JsonRead::lenientInt(m, "grand_total_paise");
    r.payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
    r.advancePaise = JsonRead::lenientInt(m, "advance_paise");
    r.notes = JsonRead::optionalText(m, "notes");
    r.paymentMode = JsonRead::optionalText(m, "payment_mode");
    r.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    r.status = JsonRead::textOrEmpty(m, "status");
    r.isDeleted = JsonRead::lenientInt(m, "is_deleted");
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json Order::toJson() const {
    Json j = Json::object();
    j["order_entry_id"] = orderEntryId;
    j["company_id"] = companyId;
    DocParties::write(*this, j);
    j["order_num"] = orderNum;
    j["order_type"] = orderType;
    j["order_date"] = orderDate;
    j["due_date"] = dueDate;
    DocAmounts::write(*this, j);
    j["advance_paise"] = advancePaise;
    j["round_off_paise"] = roundOffPaise;
    j["grand_total_paise"] = grandTotalPaise;
    j["payable_amount_paise"] = payableAmountPaise;
    j["notes"] = DocFields::orNull(notes);
    j["payment_mode"] = DocFields::orNull(paymentMode);
    j["status"] = status;
    j["place_of_supply"] = DocFields::orNull(placeOfSupply);
    j["is_deleted"] = isDeleted;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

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
