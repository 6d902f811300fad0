#include "domain/QuoProforma.h"

#include "domain/DocAmounts.h"
#include "domain/DocFields.h"
#include "domain/DocParties.h"
#include "domain/DocStatus.h"
#include "domain/DocSync.h"
#include "domain/DocTotals.h"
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
    DocTotals::read(r, m);
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    DocStatus::read(r, m);
    DocSync::readStamped(r, m);
    return r;
}

Json QuoProforma::toJson() const {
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
    DocTotals::write(*this, j);
    DocStatus::write(*this, j);
    DocSync::writeStamped(*this, j);
    return j;
}

QuoProforma QuoProforma::create(QuoProforma fields) {
    fields.status = "DRAFT";
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
