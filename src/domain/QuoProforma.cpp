#include "domain/QuoProforma.h"

#include "base/Clock.h"
#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/JsonRead.h"

namespace qv {

QuoProforma QuoProforma::fromJson(const Json& m) {
    QuoProforma r;
    r.quoProformaId = JsonRead::requiredText(m, "quo_proforma_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    DocParties::read(r, m);
    r.docNumber = DocFields::nullableStrictText(m, "doc_number");
    r.docType = JsonRead::requiredText(m, "doc_type");
    r.docDate = JsonRead::looseDate(m, "doc_date");
    r.validTillDate = JsonRead::looseDate(m, "valid_till_date");
    DocAmounts::read(r, m);
    r.roundOffPaise = JsonRead::lenientInt(m, "round_off_paise");
    r.grandTotalPaise = JsonRead::lenientInt(m, "grand_total_paise");
    r.payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    r.notes = JsonRead::optionalText(m, "notes");
    r.status = DocFields::strictText(m, "status");
    r.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    r.isDeleted = JsonRead::lenientInt(m, "is_deleted");
    r.createdAt = JsonRead::looseDate(m, "created_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json QuoProforma::toJson() const {
    const std::int64_t now = Clock::now();
    Json j = Json::object();
    j["quo_proforma_id"] = quoProformaId;
    j["company_id"] = companyId;
    DocParties::write(*this, j);
    j["doc_number"] = DocFields::orNull(docNumber);
    j["doc_type"] = docType;
    j["reference_no"] = DocFields::orNull(referenceNo);
    j["doc_date"] = docDate;
    j["valid_till_date"] = validTillDate;
    DocAmounts::write(*this, j);
    j["round_off_paise"] = roundOffPaise;
    j["grand_total_paise"] = grandTotalPaise;
    j["payable_amount_paise"] = payableAmountPaise;
    j["notes"] = DocFields::orNull(notes);
    j["status"] = status;
    j["place_of_supply"] = DocFields::orNull(placeOfSupply);
    j["is_deleted"] = isDeleted;
    j["created_at"] = DocFields::stampedCreatedAt(createdAt, now);
    j["updated_at"] = now;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

QuoProforma QuoProforma::create(QuoProforma fields) {
    fields.status = "DRAFT";
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
