#include "domain/Invoice.h"

#include "base/Clock.h"
#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/JsonRead.h"

namespace qv {

Invoice Invoice::fromJson(const Json& m) {
    Invoice r;
    r.docId = JsonRead::requiredText(m, "doc_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.fyId = JsonRead::requiredText(m, "fy_id");
    DocParties::read(r, m);
    r.docNumber = DocFields::nullableStrictText(m, "doc_number");
    r.docType = JsonRead::requiredText(m, "doc_type");
    r.docDate = JsonRead::looseDate(m, "doc_date");
    r.dueDate = JsonRead::looseDate(m, "due_date");
    DocAmounts::read(r, m);
    r.paymentPaise = JsonRead::lenientInt(m, "payment_paise");
    r.roundOffPaise = JsonRead::lenientInt(m, "round_off_paise");
    r.grandTotalPaise = JsonRead::lenientInt(m, "grand_total_paise");
    r.payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    r.notes = JsonRead::optionalText(m, "notes");
    r.status = DocFields::strictText(m, "status");
    r.paymentMode = JsonRead::optionalText(m, "payment_mode");
    r.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    r.isCancelled = JsonRead::lenientInt(m, "is_cancelled");
    r.isDeleted = JsonRead::lenientInt(m, "is_deleted");
    r.createdAt = JsonRead::looseDate(m, "created_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json Invoice::toJson() const {
    const std::int64_t now = Clock::now();
    Json j = Json::object();
    j["doc_id"] = docId;
    j["company_id"] = companyId;
    j["fy_id"] = fyId;
    DocParties::write(*this, j);
    j["doc_number"] = DocFields::orNull(docNumber);
    j["doc_type"] = docType;
    j["reference_no"] = DocFields::orNull(referenceNo);
    j["doc_date"] = docDate;
    j["due_date"] = dueDate;
    DocAmounts::write(*this, j);
    j["payment_paise"] = paymentPaise;
    j["round_off_paise"] = roundOffPaise;
    j["grand_total_paise"] = grandTotalPaise;
    j["payable_amount_paise"] = payableAmountPaise;
    j["notes"] = DocFields::orNull(notes);
    j["status"] = status;
    j["payment_mode"] = DocFields::orNull(paymentMode);
    j["place_of_supply"] = DocFields::orNull(placeOfSupply);
    j["is_cancelled"] = isCancelled;
    j["is_deleted"] = isDeleted;
    j["created_at"] = DocFields::stampedCreatedAt(createdAt, now);
    j["updated_at"] = now;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

Invoice Invoice::create(Invoice fields) {
    fields.isCancelled = 0;
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
