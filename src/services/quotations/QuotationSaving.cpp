#include "services/quotations/QuotationSaving.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/DocumentTable.h"
#include "db/documents/QuoProformaRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/years/NumberYear.h"
#include "services/clients/NetworkUtil.h"
#include "services/documents/FailureText.h"

namespace qv {

namespace {

constexpr const char* kQuotationSavingCaller = "QuotationSaving";

// The stored row decides, not the editor's copy: a document posted or gone meanwhile is never
// touched. Read before a number is asked, and again in the transaction that writes.
void quotationRequireStored(DbSession& session, const QuoProforma& record) {
    const auto status =
        DocumentTable::statusOf(session, "quo_proforma", "quo_proforma_id", record.quoProformaId, record.companyId);
    if (!status) throw AppError("Document Not found");
    if (*status == "POSTED") throw AppError("Posted invoice cannot be modified");
}

void persistQuotation(const QuotationDraft& draft, const QuoProforma& record) {
    DbWrite::run(record.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            if (draft.stored) {
                quotationRequireStored(txn, record);
                QuoProformaRepo::updateQuoProforma(txn, record, record.companyId);
                DocumentLines::deleteLineItems(txn, record.quoProformaId, record.docType, record.companyId);
            } else {
                QuoProformaRepo::addQuoProforma(txn, record);
            }
            DocumentLines::insertLineItems(txn, record.quoProformaId, record.docType, draft.lines);
        });
    });
}

}  // namespace

SaveResult QuotationSaving::run(const QuotationDraft& draft) {
    SaveResult result;
    QuoProforma record = draft.record;
    try {
        if (draft.stored) quotationRequireStored(AppDatabase::shared(), record);
        if (!NetworkUtil::hasInternet()) throw AppError("Please connect to the internet to proceed");
        // A stored document moved out of its number's year is refused before a number is asked.
        NumberYear::requireWithin(AppDatabase::shared(), NumberYear::kQuoProforma, record.quoProformaId,
                                  record.companyId, record.docDate);
        const std::string number =
            MiscApi::instance().generateDocument(record.companyId, record.docDate, draft.prefix, record.docType,
                                                 record.quoProformaId);
        if (number.empty()) throw AppError("Document Not found");
        // A stored document keeps the number it was first stored under; the list, its PDF and
        // the other machines know it by that one.
        if (!draft.stored) {
            result.issued(number, record.docDate);
            record.docNumber = number;
        }
        persistQuotation(draft, record);
        result.outcome.success = draft.docLabel + " successfully saved";
        result.outcome.next = EditorOutcome::Next::BackToList;
        result.outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Save " + draft.docLabel + " failed: ", kQuotationSavingCaller, e);
        result.outcome.error = draft.docLabel + " save failed: " + FailureText::of(e);
        result.dateError = FailureText::dateRefusal(e);
    }
    return result;
}

}  // namespace qv
