/*
 * Maps a quotation or proforma header to its row map and back, and starts new drafts. Number,
 * parties, amounts and payable go through the inherited parts, status and sync members through
 * DocStatus and DocSync, which leaves the document's own keys here. Each read call has a write
 * counterpart that must stay paired with it.
 */
#include "domain/QuoProforma.h"

#include "domain/DocFields.h"
#include "domain/DocStatus.h"
#include "domain/DocSync.h"
#include "domain/JsonRead.h"

namespace qv {

QuoProforma QuoProforma::fromJson(const Json& m) {
    QuoProforma r;
    r.quoProformaId = JsonRead::requiredText(m, "quo_proforma_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.readParties(m);
    r.readNumber(m);
    r.docDate = JsonRead::looseDate(m, "doc_date");
    r.validTillDate = JsonRead::looseDate(m, "valid_till_date");
    r.readAmounts(m);
    r.readPayable(m);
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    DocStatus::read(r, m);
    DocSync::readStamped(r, m);
    return r;
}

Json QuoProforma::toJson() const {
    Json j = Json::object();
    j["quo_proforma_id"] = quoProformaId;
    j["company_id"] = companyId;
    writeParties(j);
    writeNumber(j);
    j["reference_no"] = DocFields::orNull(referenceNo);
    j["doc_date"] = docDate;
    j["valid_till_date"] = validTillDate;
    writeAmounts(j);
    writePayable(j);
    DocStatus::write(*this, j);
    DocSync::writeStamped(*this, j);
    return j;
}

// Overwrites whatever status, deleted flag and version were passed in; the id, document type and
// dates are kept as given.
QuoProforma QuoProforma::create(QuoProforma fields) {
    fields.status = "DRAFT";
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
