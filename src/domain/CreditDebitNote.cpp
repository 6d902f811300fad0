/*
 * Converts a credit or debit note header to and from its row map, and prepares new notes. The note
 * handles its own keys and leaves the shared groups to its base structs and to DocStatus and
 * DocSync, which work on the note's members by name.
 */
#include "domain/CreditDebitNote.h"

#include "domain/DocFields.h"
#include "domain/DocStatus.h"
#include "domain/DocSync.h"
#include "domain/JsonRead.h"

namespace qv {

CreditDebitNote CreditDebitNote::fromJson(const Json& m) {
    CreditDebitNote r;
    r.docId = JsonRead::requiredText(m, "doc_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.fyId = JsonRead::requiredText(m, "fy_id");
    r.readParties(m);
    r.readNumber(m);
    r.baseDocType = JsonRead::requiredText(m, "base_doc_type");
    r.docDate = JsonRead::date(m, "doc_date");
    r.dueDate = JsonRead::date(m, "due_date");
    r.readAmounts(m);
    r.paymentPaise = JsonRead::lenientInt(m, "payment_paise");
    r.readPayable(m);
    r.returnReason = JsonRead::requiredText(m, "return_reason");
    r.referenceNo = JsonRead::optionalText(m, "reference_no");
    // The status must be text here, whereas the notes, payment mode and place of supply may be
    // absent.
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
    writeParties(j);
    writeNumber(j);
    j["base_doc_type"] = baseDocType;
    j["reference_no"] = DocFields::orNull(referenceNo);
    j["doc_date"] = docDate;
    j["due_date"] = dueDate;
    writeAmounts(j);
    // Sits between the shared amounts and the payable group, so the position of these calls sets
    // the order in which keys are added.
    j["payment_paise"] = paymentPaise;
    writePayable(j);
    j["return_reason"] = returnReason;
    DocStatus::write(*this, j);
    j["is_return"] = isReturn;
    DocSync::write(*this, j);
    return j;
}

// Taken by value, so the caller's object is unchanged. Ids and times stay as given, and toJson
// does not stamp them, so both times must be filled in by the caller.
CreditDebitNote CreditDebitNote::create(CreditDebitNote fields) {
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
