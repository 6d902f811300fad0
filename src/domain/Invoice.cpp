#include "domain/Invoice.h"

#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/DocStatus.h"
#include "domain/DocSync.h"
#include "domain/DocTotals.h"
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
    DocTotals::read(r, m);
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    DocStatus::read(r, m);
    r.isCancelled = JsonRead::lenientInt(m, "is_cancelled");
    DocSync::readStamped(r, m);
    return r;
}

Json Invoice::toJson() const {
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
    DocTotals::write(*this, j);
    DocStatus::write(*this, j);
    j["is_cancelled"] = isCancelled;
    DocSync::writeStamped(*this, j);
    return j;
}

Invoice Invoice::create(Invoice fields) {
    fields.isCancelled = 0;
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
