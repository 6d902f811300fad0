/*
 * Turns a note draft into a posted note: refusals first, then the number, then the write. The
 * draft itself stays as given, while a copy of its record gathers the year, reference, number and
 * status. NoteSaving supplies the checks and row writing that plain draft saving uses too,
 * ItemEntryFlow the hold on stock, and CreditDebitNoteProvider the booking. Expected obstacles
 * return a refused outcome; other exceptions end up as the outcome's error text.
 */
#include "services/documents/FailureText.h"
#include "services/notes/NotePosting.h"

#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentTable.h"
#include "db/numbering/MiscApi.h"
#include "db/posting/CreditDebitNoteProvider.h"
#include "db/reports/ReportRepo.h"
#include "domain/TransactionType.h"
#include "services/notes/NoteSaving.h"

namespace qv {

namespace {

constexpr const char* kNotePostingCaller = "NotePosting";

}  // namespace

ItemEntryFlow::StockRules NotePosting::stockRules(const std::string& docType) {
    // One flag fills both leading rules, so a debit note turns both on and any other type turns
    // both off.
    const bool out = docType == TransactionType::debitNote;
    return {out, out, "after movement"};
}

EditorOutcome NotePosting::run(const NoteDraft& draft, const ConfirmQuestion& confirm) {
    EditorOutcome outcome;
    try {
        if (DocumentTable::statusOf(AppDatabase::shared(), "credit_debit_note", "doc_id", draft.record.docId,
                                    draft.companyId) == "POSTED") {
            return EditorOutcome::refused(kAlreadyPosted);
        }
        if (auto duplicate = NoteSaving::duplicateNumber(draft)) return EditorOutcome::refused(*duplicate);
        if (!draft.billPartyId) return EditorOutcome::refused("Please select party from dropdown");
        CreditDebitNote record = draft.record;
        // Every refusal comes before the number is asked, so a refused note spends none.
        try {
            // The year comes from the company and the document's date. The inner catch gives a
            // failure here its own wording and keeps the cause in the log, instead of letting it
            // reach the general "save failed" text.
            record.fyId = ReportRepo::validateOpenFinancialYear(draft.companyId, record.docDate);
        } catch (const std::exception& e) {
            AppLogger::e("Financial year is not open for selected doc date: ", kNotePostingCaller, e);
            return EditorOutcome::refused(NoteSaving::kYearClosed);
        }
        // The provider gets this reference in either case. The record takes it only when the draft
        // is linked to an invoice by id; otherwise it keeps the reference it came with.
        const std::string reference = NoteSaving::storedReference(draft, record.fyId);
        if (!draft.refInvoiceId.empty()) record.referenceNo = reference;
        const std::string accountId = draft.billPartyAccountId.value_or("");
        if (accountId.empty()) return EditorOutcome::refused("Please select party from list");
        // The quantities left to return are checked before the stock, so a return that asks for
        // too much throws before the user is asked anything.
        if (draft.isReturn) {
            NoteSaving::validateExistingItems(draft, record.fyId);
            // A filled result ends the posting and is handed back as it stands; an empty one lets
            // it go on.
            if (auto stop = ItemEntryFlow::holdLinesToStock(draft.lines, draft.companyId,
                                                            stockRules(draft.docType),
                                                            draft.negativeStockAllowed, confirm)) {
                return *stop;
            }
        }
        // Asked before the write starts, so the transaction below is not held open while the
        // number is fetched.
        const std::string number =
            MiscApi::instance().generateDocument(draft.companyId, record.docDate, draft.prefix, draft.docType,
                                                 record.docId);
        record.docNumber = number;
        record.status = "POSTED";
        DbWrite::run(draft.companyId, [&] {
            AppDatabase::shared().inTransaction([&](Txn& txn) {
                // This goes first because it throws if the note has been posted in the meantime,
                // which stops the status update and the booking from running.
                NoteSaving::writeNote(txn, draft, record);
                CreditDebitNoteRepo::updateNoteeStatusAndDoc(txn, record, number, draft.companyId);
                CreditDebitNoteProvider().handleNoteEvent(draft.companyId, record.fyId, reference,
                                                          draft.isReturn, record, draft.lines, accountId,
                                                          draft.billPartyType, draft.docType, txn);
            });
        });
        outcome.success = draft.docLabel + " successfully saved";
        outcome.next = EditorOutcome::Next::BackToList;
        outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Save " + draft.docLabel + " failed", kNotePostingCaller, e);
        outcome.error = draft.docLabel + " save failed: " + FailureText::of(e);
    }
    return outcome;
}

}  // namespace qv
