/*
 * Converts an invoice header between its struct and its row map, and prepares a new one. The base
 * structs handle the parties, number, amounts and payable part, shared helpers the status and sync
 * fields, and the rest is done here, so a new column of the header needs its line in both fromJson
 * and toJson.
 */
#include "domain/Invoice.h"

#include "domain/DocFields.h"
#include "domain/DocStatus.h"
#include "domain/DocSync.h"
#include "domain/JsonRead.h"

namespace qv {

Invoice Invoice::fromJson(const Json& m) {
    Invoice r;
    r.docId = JsonRead::requiredText(m, "doc_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.fyId = JsonRead::requiredText(m, "fy_id");
    r.readParties(m);
    r.readNumber(m);
    // Dates take integers only: the text "5" reads as 0 here, while payment_paise below would read
    // it as 5.
    r.docDate = JsonRead::looseDate(m, "doc_date");
    r.dueDate = JsonRead::looseDate(m, "due_date");
    r.readAmounts(m);
    r.paymentPaise = JsonRead::lenientInt(m, "payment_paise");
    r.readPayable(m);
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
    writeParties(j);
    writeNumber(j);
    j["reference_no"] = DocFields::orNull(referenceNo);
    j["doc_date"] = docDate;
    j["due_date"] = dueDate;
    writeAmounts(j);
    j["payment_paise"] = paymentPaise;
    writePayable(j);
    DocStatus::write(*this, j);
    j["is_cancelled"] = isCancelled;
    DocSync::writeStamped(*this, j);
    return j;
}

// Overwrites the cancel and delete marks and the sync version whatever the caller set; ids, status
// and createdAt pass through as given.
Invoice Invoice::create(Invoice fields) {
    fields.isCancelled = 0;
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
