/*
 * Saves an order draft in two stages. The first settles everything that may be refused or needs
 * the server: the open year, a free number, the issued number and the advance's voucher number.
 * The second, savingPersistOrder, writes header, lines and advance in one transaction. Helpers
 * report trouble by throwing AppError, and run turns any exception into the outcome's message.
 */
#include "services/orders/OrderSaving.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/OrderRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/OrderProvider.h"
#include "db/reports/ReportRepo.h"
#include "services/clients/NetworkUtil.h"
#include "services/documents/FailureText.h"

namespace qv {

namespace {

constexpr const char* kOrderSavingCaller = "OrderSaving";

// The stored row must still be the one the editor opened: an invoiced order is closed, and a
// status changed elsewhere means the editor's copy is stale, so nothing of it is written.
void savingRewriteStoredOrder(Txn& txn, const Order& record) {
    const auto status = OrderRepo::statusOf(txn, record.orderEntryId, record.companyId);
    if (!status) throw AppError("Order not found; it may have been deleted");
    if (*status == "INVOICED" || *status == "BILLED") throw AppError("invoiced Order cannot be modified");
    // Zero rows means the stored status differs from the one the record was opened with. Throwing
    // here, before the lines are deleted, also rolls back the transaction.
    if (OrderRepo::updateOrder(txn, record, record.companyId) == 0) {
        throw AppError("the order's status was changed to " + *status + " meanwhile; open it again to edit it");
    }
    // Lines are replaced as a whole: the old ones go here and savingPersistOrder inserts the
    // draft's in the same transaction.
    DocumentLines::deleteLineItems(txn, record.orderEntryId, record.orderType, record.companyId);
}

void savingPersistOrder(const OrderDraft& draft, const Order& record, const std::string& fyId, VoucherNumbers& numbers) {
    DbWrite::run(record.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            if (draft.stored) {
                savingRewriteStoredOrder(txn, record);
            } else {
                OrderRepo::addOrder(txn, record);
            }
            // Thrown inside the transaction, so the header written just above is undone with it.
            if (draft.lines.empty()) throw AppError("Line items cannot be empty");
            DocumentLines::insertLineItems(txn, record.orderEntryId, record.orderType, draft.lines);
            // Only the first save books the advance, using the voucher number reserved earlier in
            // numbers; doing it on an edit would book it again.
            if (!draft.stored) {
                OrderProvider().handleOrderAdvance(draft.billPartyAccountId, record.companyId, fyId, record, numbers,
                                                   txn);
            }
        });
    });
}

}  // namespace

SaveResult OrderSaving::run(const OrderDraft& draft) {
    SaveResult result;
    try {
        Order record = draft.record;
        // The year holding the order's date keeps its number and its advance's voucher.
        const std::string fyId = ReportRepo::validateOpenFinancialYear(record.companyId, record.orderDate);
        record.fyId = fyId;
        VoucherNumbers numbers(record.companyId);
        if (!draft.stored) {
            // Checks a typed number within the same order type, company and year, and leaves
            // before the server is asked, so a duplicate uses up no number.
            if (!record.orderNum.empty() && OrderRepo::checkOrderExists(record.orderType, record.orderNum,
                                                                        record.companyId, fyId)) {
                result.outcome.error = "Order #" + record.orderNum + " already exists";
                return result;
            }
            if (!NetworkUtil::hasInternet()) throw AppError("please connect to the internet for process order");
            // Recorded in the result at once, so the number still reaches the editor if a later
            // step throws.
            result.issued(MiscApi::instance().generateDocument(record.companyId, record.orderDate, draft.prefix,
                                                               record.orderType, record.orderEntryId),
                          record.orderDate);
            record.orderNum = *result.issuedNumber;
            AppLogger::i("Order Number for " + record.companyId + " " + record.orderNum, kOrderSavingCaller);
            // Reserved before the transaction opens and after the order number is set, since the
            // record passed here must already carry it.
            OrderProvider::reserveAdvanceNumber(numbers, record);
        }
        savingPersistOrder(draft, record, fyId, numbers);
        // Reached only when the transaction has returned without throwing.
        result.outcome.success = kSaved;
        result.outcome.next = EditorOutcome::Next::BackToList;
        result.outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Save order failed: ", kOrderSavingCaller, e);
        result.outcome.error = std::string(kFailed) + ": " + FailureText::of(e);
        // Set apart from the message so that the editor can tell a refused date from other
        // failures.
        result.dateError = FailureText::dateRefusal(e);
    }
    return result;
}

}  // namespace qv
