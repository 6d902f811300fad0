#include "domain/CreditDebitNote.h"

#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/DocStatus.h"
#include "domain/DocSync.h"
#include "domain/DocTotals.h"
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
    r.paymentPaise = JsonRead::lenientInt(m, "payment_paise");
    DocTotals::read(r, m);
    r.returnReason = JsonRead::requiredText(m, "return_reason");
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    DocStatus::read(r, m);
    r.isReturn = JsonRead::lenientInt(m, "is_return");
    DocSync::read(r, m);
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
    DocTotals::write(*this, j);
    j["return_reason"] = returnReason;
    DocStatus::write(*this, j);
    j["is_return"] = isReturn;
    DocSync::write(*this, j);
    return j;
}

CreditDebitNote CreditDebitNote::create(CreditDebitNote fields) {
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
