#include "services/challans/ChallanSaving.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/DocumentTable.h"
#include "db/numbering/MiscApi.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockPosting.h"
#include "db/years/NumberYear.h"
#include "services/clients/NetworkUtil.h"
#include "services/documents/FailureText.h"

namespace qv {

namespace {

constexpr const char* kChallanSavingCaller = "ChallanSaving";

// Header, lines and stock in one transaction, so a failure anywhere leaves no movement without
// its challan and no challan without its movements.
void persistChallan(const ChallanDraft& draft, const Challan& record) {
    const std::string& companyId = record.companyId;
    DbWrite::run(companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            // One instant for every row of the save: with this machine's id it names the save,
            // so its lines and movements are known for one save's wherever they travel.
            const std::int64_t at = ChallanRepo::saveInstant(txn, record.docId, companyId);
            if (draft.stored) {
                // Takes the stock of the earlier save back before the lines move it again.
                if (ChallanRepo::update(txn, record, companyId, at) == 0) throw AppError("Challan not found");
                DocumentLines::deleteLineItems(txn, record.docId, ChallanSaving::kDocType, companyId);
            } else {
                ChallanRepo::insert(txn, record);
            }
            DocumentLines::insertLineItems(txn, record.docId, ChallanSaving::kDocType, draft.lines, at);
            StockPosting::updateStockTransaction(txn, draft.lines, record.supplyType, companyId, record.docNumber,
                                                 ChallanRepo::stockDate(txn, record.fyId, companyId), at);
        });
    });
}

// Every check that may refuse the challan, so that a refusal asks the server for no number: the
// refusals that throw, then the stock rules (a refusal, or a silent stop for a "no"). Sets the
// record's year.
std::optional<EditorOutcome> checkBeforeNumbering(const ChallanDraft& draft, Challan& record,
                                                  const ConfirmQuestion& confirm) {
    // A challan deleted meanwhile is refused before any question is asked.
    if (draft.stored) {
        DocumentTable::statusOf(AppDatabase::shared(), "challan", "doc_id", record.docId, record.companyId);
    }
    if (!draft.stored) {
        if (ChallanRepo::checkChallanExists(record.docId, record.companyId))
            throw AppError("Challan #" + record.docNumber + " already exists");
        if (!NetworkUtil::hasInternet()) throw AppError("Please connect to the internet for process  DC");
    }
    record.fyId = ReportRepo::validateOpenFinancialYear(record.companyId, record.docDate);
    NumberYear::requireWithin(AppDatabase::shared(), NumberYear::kChallan, record.docId, record.companyId,
                              record.docDate);
    return ItemEntryFlow::holdLinesToStock(
        draft.lines, record.companyId, ChallanSaving::stockRules(record.supplyType, draft.stored ? record.docId : ""),
        draft.negativeStockAllowed, confirm);
}

}  // namespace

ItemEntryFlow::StockRules ChallanSaving::stockRules(const std::string& supplyType, const std::string& storedDocId) {
    const bool outward = supplyType == "OUTWARD";
    return {outward, outward, "after movement", storedDocId};
}

SaveResult ChallanSaving::run(const ChallanDraft& draft, const ConfirmQuestion& confirm) {
    SaveResult result;
    Challan record = draft.record;
    try {
        if (auto stop = checkBeforeNumbering(draft, record, confirm)) {
            result.outcome = *stop;
            return result;
        }
        if (!draft.stored) {
            result.issued(MiscApi::instance().generateDocument(record.companyId, record.docDate, draft.prefix, kDocType,
                                                               record.docId),
                          record.docDate);
            record.docNumber = *result.issuedNumber;
        }
        persistChallan(draft, record);
        result.outcome.success = "challan successfully saved";
        result.outcome.next = EditorOutcome::Next::BackToList;
        result.outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Save challan failed: ", kChallanSavingCaller, e);
        result.outcome.error = "challan save failed: " + FailureText::of(e);
        result.dateError = FailureText::dateRefusal(e);
    }
    return result;
}

}  // namespace qv
