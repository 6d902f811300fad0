/*
 * Saves a note as a draft and holds the checks and row writing that posting shares. A draft passes
 * the refusals, gets its year and reference on a copy of the record, and is then written in one
 * transaction. The year has to be settled first, because the reference and the quantity check both
 * depend on it. Simple refusals come back as outcomes, while the quantity check and writeNote
 * throw, which run turns into the outcome's error text.
 */
#include "services/documents/FailureText.h"
#include "services/notes/NoteSaving.h"

#include "base/AppError.h"
#include "domain/TransactionType.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/DocumentTable.h"
#include "db/documents/InvoiceRepo.h"
#include "db/reports/ReportRepo.h"
#include "db/years/InvoiceReference.h"

#include <algorithm>
#include <map>

namespace qv {

namespace {

constexpr const char* kNoteSavingCaller = "NoteSaving";

// The pointer leads into the vector passed in, so it holds only while that vector lives unchanged.
// It is null when no line has the item.
const LineItem* firstNoteLineOfItem(const std::vector<LineItem>& lines, const std::string& itemId) {
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const LineItem& l) { return l.itemId == itemId; });
    return found == lines.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::string> NoteSaving::duplicateNumber(const NoteDraft& draft) {
    // The lookup is given no document id to leave out, so a note already stored skips it;
    // otherwise its own number could stop it.
    if (!draft.stored && CreditDebitNoteRepo::checkOrderExists(draft.docType, draft.docNumber, draft.companyId)) {
        return TransactionType::words(draft.docType) + " #" + draft.docNumber + " already exists";
    }
    return std::nullopt;
}

void NoteSaving::validateExistingItems(const NoteDraft& draft, const std::string& fyId) {
    // Numbers restart each year: the invoice is the one the editor found, of whatever year, else
    // the number's invoice in the note's own year.
    const std::optional<Invoice> invoice = draft.refInvoiceId.empty()
                                               ? InvoiceRepo::getInvoiceByNumber(draft.referenceNo, fyId, draft.companyId)
                                               : InvoiceRepo::getInvoiceById(draft.refInvoiceId, draft.companyId);
    // With the invoice at hand, earlier notes are sought by its id, number and year. Without it,
    // only the reference text within the note's own year is left to go by.
    const auto others =
        invoice ? CreditDebitNoteRepo::getNotesNaming(invoice->docId, invoice->docNumber.value_or(""), invoice->fyId,
                                                      draft.docType, draft.companyId)
                : CreditDebitNoteRepo::getNoteByRefNumber(draft.referenceNo, draft.docType, fyId, draft.companyId);
    std::map<std::string, Decimal> returned;
    // The note being saved is skipped by its id, so its own stored lines do not count against it.
    for (const CreditDebitNote& other : others) {
        // Only what posted notes took back is gone; a draft may never be posted.
        if (other.isDeleted == 1 || other.status != "POSTED" || other.docId == draft.record.docId) continue;
        // Quantities of one item add up over all the notes counted: one that took 2 and another
        // that took 3 give 5.
        for (const LineItem& line : DocumentLines::getLineItems(other.docId, other.docType, draft.companyId)) {
            returned[line.itemId] += line.quantity;
        }
    }
    if (returned.empty()) return;
    const std::vector<LineItem> invoiced =
        invoice ? DocumentLines::getLineItems(invoice->docId, invoice->docType, draft.companyId) : std::vector<LineItem>{};
    for (const auto& [itemId, quantity] : returned) {
        const LineItem* onInvoice = firstNoteLineOfItem(invoiced, itemId);
        // With 10 on the invoice and 7 already taken back, 3 are left: asking for 3 passes, asking
        // for 4 throws. An item the draft does not hold is passed over.
        const Decimal left = (onInvoice ? onInvoice->quantity : Decimal()) - quantity;
        const LineItem* asked = firstNoteLineOfItem(draft.lines, itemId);
        if (asked && asked->quantity > left) {
            throw AppError("Cannot return " + asked->quantity.toString() + " as only  " + left.toString() +
                           " item available for returned'");
        }
    }
}

std::string NoteSaving::storedReference(const NoteDraft& draft, const std::string& fyId) {
    // Without an invoice id the reference stays as typed. With one, the name is built from both
    // the invoice's year and the note's, so fyId must be the year validated from the document
    // date.
    if (draft.refInvoiceId.empty()) return draft.referenceNo;
    return InvoiceReference::name(draft.refInvoiceId, draft.referenceNo, draft.refInvoiceFyId, fyId);
}

void NoteSaving::writeNote(Txn& txn, const NoteDraft& draft, const CreditDebitNote& record) {
    // Read through txn, so the check belongs to the same transaction as the write that relies on
    // it. An empty result is taken to mean the note has no row yet and must be inserted.
    const auto status = DocumentTable::statusOf(txn, "credit_debit_note", "doc_id", record.docId, record.companyId);
    if (status) {
        if (*status == "POSTED") throw AppError("Posted note cannot be modified");
        CreditDebitNoteRepo::updateReturn(txn, record, draft.companyId);
        // The insert at the end adds the draft's full set of lines, so without this step a stored
        // return would keep its old lines beside the new ones.
        if (draft.isReturn) DocumentLines::deleteLineItems(txn, record.docId, record.docType, draft.companyId);
    } else {
        CreditDebitNoteRepo::addReturn(txn, record);
    }
    if (draft.isReturn) DocumentLines::insertLineItems(txn, record.docId, record.docType, draft.lines);
}

EditorOutcome NoteSaving::run(const NoteDraft& draft) {
    EditorOutcome outcome;
    try {
        if (auto duplicate = duplicateNumber(draft)) return EditorOutcome::refused(*duplicate);
        if (!draft.billPartyId) return EditorOutcome::refused("Please select party from dropdown");
        CreditDebitNote record = draft.record;
        try {
            record.fyId = ReportRepo::validateOpenFinancialYear(draft.companyId, record.docDate);
        } catch (const std::exception& e) {
            AppLogger::e("Financial year is not open for selected doc date: ", kNoteSavingCaller, e);
            return EditorOutcome::refused(kYearClosed);
        }
        if (!draft.refInvoiceId.empty()) record.referenceNo = storedReference(draft, record.fyId);
        // The account is not part of what writeNote is given, but a party without one is stopped
        // here already, as it is when posting. Missing and empty count the same.
        if (draft.billPartyAccountId.value_or("").empty()) return EditorOutcome::refused("Account Id not found for Party");
        if (draft.isReturn) validateExistingItems(draft, record.fyId);
        // A throw inside, such as writeNote finding the note posted, skips the success fields
        // below and ends in the catch.
        DbWrite::run(draft.companyId, [&] {
            AppDatabase::shared().inTransaction([&](Txn& txn) { writeNote(txn, draft, record); });
        });
        outcome.success = "Note successfully saved";
        outcome.next = EditorOutcome::Next::BackToList;
        outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Save Note failed", kNoteSavingCaller, e);
        outcome.error = std::string("Note save failed: ") + FailureText::of(e);
    }
    return outcome;
}

}  // namespace qv
