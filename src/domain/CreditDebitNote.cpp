#include "domain/CreditDebitNote.h"

#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/JsonRead.h"

namespace qv {

CreditDebitNote CreditDebitNote::fromJson(const Json& m) {
    CreditDebitNote r;
    r.docId = JsonRead::requiredText(m, "doc_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.fyId = JsonRead::requiredText(m, "fy_id");
    DocParties::read(r, m);
    r.docNumber = DocFields::nullableStrictText(m, "doc_number");
    r.docType = JsonRead::requiredText(m, "doc_type");
    r.baseDocType = JsonRead::requiredText(m, "base_doc_type");
    r.docDate = JsonRead::date(m, "doc_date");
    r.dueDate = JsonRead::date(m, "due_date");
    DocAmounts::read(r, m);
    r.roundOffPaise = JsonRead::lenientInt(m, "round_off_paise");
    r.paymentPaise = JsonRead::lenientInt(m, "payment_paise");
    r.grandTotalPaise = JsonRead::lenientInt(m, "grand_total_paise");
    r.payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
    r.returnReason = JsonRead::requiredText(m, "return_reason");
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    r.notes = JsonRead::optionalText(m, "notes");
    r.status = DocFields::strictText(m, "status");
    r.paymentMode = JsonRead::optionalText(m, "payment_mode");
    r.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    r.isReturn = JsonRead::lenientInt(m, "is_return");
    r.isDeleted = JsonRead::lenientInt(m, "is_deleted");
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json CreditDebitNote::toJson() const {
    Json j = Json::object();
    j["doc_id"] = docId;
    j["company_id"] = companyId;
    j["fy_id"] = fyId;
    DocParties::write(*this, j);
    j["doc_number"] = DocFields::orNull(docNumber);
    j["doc_type"] = docType;
    j["base_doc_type"] = baseDocType;
    j["reference_no"] = DocFields::orNull(referenceNo);
    j["doc_date"] = docDate;
    j["due_date"] = dueDate;
    DocAmounts::write(*this, j);
    j["payment_paise"] = paymentPaise;
    j["round_off_paise"] = roundOffPaise;
    j["grand_total_paise"] = grandTotalPaise;
    j["payable_amount_paise"] = payableAmountPaise;
    j["return_reason"] = returnReason;
    j["notes"] = DocFields::orNull(notes);
    j["status"] = status;
    j["payment_mode"] = DocFields::orNull(paymentMode);
    j["place_of_supply"] = DocFields::orNull(placeOfSupply);
    j["is_return"] = isReturn;
    j["is_deleted"] = isDeleted;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

CreditDebitNote CreditDebitNote::create(CreditDebitNote fields) {
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
