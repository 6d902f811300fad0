#include "services/invoices/InvoiceSaving.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/DocumentTable.h"
#include "db/documents/InvoiceRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/reports/ReportRepo.h"
#include "domain/TransactionType.h"
#include "services/clients/NetworkUtil.h"
#include "services/documents/FailureText.h"
#include "services/invoices/CreditLimitCheck.h"

namespace qv {

namespace {

constexpr const char* kInvoiceSavingCaller = "InvoiceSaving";

void persistInvoiceDraft(const InvoiceDraft& draft, const Invoice& record) {
    DbWrite::run(draft.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            // The stored row decides, not the editor's copy: a draft saved again from the same
            // editor is updated, and a row posted meanwhile is never touched.
            if (InvoiceSaving::requireDraftRow(txn, record, InvoiceSaving::kPostedCannotChange)) {
                InvoiceRepo::updateInvoice(txn, record, draft.companyId);
                // A number issued at this save (or kept by the editor from a save that failed
                // after it was issued) is the one the draft is posted under later.
                if (record.docNumber) {
                    InvoiceRepo::setDraftNumberIfNone(txn, record.docId, *record.docNumber, draft.companyId);
                }
                DocumentLines::deleteLineItems(txn, record.docId, record.docType, draft.companyId);
            } else {
                InvoiceRepo::addInvoice(txn, record);
            }
            DocumentLines::insertLineItems(txn, record.docId, record.docType, draft.lines);
        });
    });
}

}  // namespace

bool InvoiceSaving::requireDraftRow(DbSession& session, const Invoice& record, const char* postedMessage) {
    const auto status = DocumentTable::statusOf(session, "invoice", "doc_id", record.docId, record.companyId);
    if (!status) return false;
    if (*status == "POSTED") throw AppError(postedMessage);
    return true;
}

InvoiceActionResult InvoiceSaving::run(const InvoiceDraft& draft, const ConfirmQuestion& confirm) {
    InvoiceActionResult result;
    try {
        // A draft posted meanwhile (elsewhere, and pulled) is refused before any question is asked
        // or a cash sale's number spent on it.
        requireDraftRow(AppDatabase::shared(), draft.record, kPostedCannotChange);
        if (draft.docType == TransactionType::sale && !CreditLimitCheck::passes(draft, confirm)) return result;
        Invoice record = draft.record;
        record.fyId = ReportRepo::validateOpenFinancialYear(draft.companyId, record.docDate);
        AppLogger::i(std::string("============  _isCashBillParty ") + (draft.isCashBillParty ? "true" : "false"),
                     kInvoiceSavingCaller);
        // A cash sale is numbered when it is first saved; later saves keep that number.
        if (draft.isCashBillParty && !record.docNumber) {
            if (!NetworkUtil::hasInternet()) throw AppError("Please connect to the internet to process invoice");
            result.issued(
                MiscApi::instance().generateDocument(draft.companyId, record.docDate, draft.prefix, draft.docType,
                                                     record.docId),
                record.docDate);
            record.docNumber = result.issuedNumber;
        }
        persistInvoiceDraft(draft, record);
        result.outcome.success = TransactionType::words(draft.docType) + " successfully saved";
        result.outcome.next = EditorOutcome::Next::OpenSaved;
        result.outcome.savedInvoice = record;
        result.outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Save Invoice failed: ", kInvoiceSavingCaller, e);
        result.outcome.error = "Failed: " + FailureText::of(e);
        result.dateError = FailureText::dateRefusal(e);
    }
    return result;
}

}  // namespace qv
