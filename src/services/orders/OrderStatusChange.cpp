/*
 * Decides which statuses an order may move to and carries out the move. run checks the stored
 * status, and if the advance goes back it finds the party's account, the open year and the amount
 * still held and reserves a voucher number. Only then does it open the transaction in which
 * applyInTxn checks the status again, writes the new one and books the reversal. The question
 * helpers and run share asksAboutAdvance, so an advance can be returned only in the cases where
 * the user is asked about it.
 */
#include "services/orders/OrderStatusChange.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/OrderRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/OrderProvider.h"
#include "db/reports/ReportRepo.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "services/documents/FailureText.h"

#include <algorithm>


namespace qv {

namespace {

constexpr const char* kOrderStatusCaller = "OrderStatusChange";

// The caller's wish alone is not enough: with returnAdvance true, a change to CONFIRMED still
// returns nothing.
bool statusReturnsAdvance(const Order& order, const std::string& newStatus, bool returnAdvance) {
    return returnAdvance && OrderStatusChange::asksAboutAdvance(order, newStatus);
}

std::string statusPartyAccountOf(const Order& order, const std::string& companyId) {
    const Party party = PartyRepo::getCustomerByIdWithoutParty(order.partyId.value_or(""), companyId);
    // Throwing here stops the change before any number is reserved or row written.
    if (!party.accountId || party.accountId->empty()) throw AppError("Party ledger account not found");
    return *party.accountId;
}

// What the party's advance account still holds: an advance partly spent on another invoice of the
// party is handed back only as far as it is left, so cash never goes out that was not taken.
std::int64_t statusAdvanceHeld(const Order& order, const std::string& companyId, const std::string& fyId,
                               const std::string& accountId) {
    return order.orderType == TransactionType::purchaseOrder
               ? TransactionRepo::getSupplierAdvanceBalance(companyId, fyId, accountId)
               : TransactionRepo::getCustomerAdvanceBalance(companyId, fyId, accountId);
}

}  // namespace

bool OrderStatusChange::isOpen(const std::string& status) {
    return status == "ORDERED" || status == "DRAFT" || status == "CONFIRMED";
}

// Closed orders get a single entry, so their menu offers no way out. For an invoiced or billed
// order the word follows the order type, not the stored text. Any other status, known or not, gets
// the three open choices of its type.
std::vector<std::string> OrderStatusChange::statusesOffered(const std::string& status, const std::string& orderType) {
    const bool purchase = orderType == TransactionType::purchaseOrder;
    if (status == kCancelled) return {kCancelled};
    if (status == "INVOICED" || status == "BILLED") return {purchase ? "BILLED" : "INVOICED"};
    if (purchase) return {"ORDERED", "CONFIRMED", kCancelled};
    return {"DRAFT", "CONFIRMED", kCancelled};
}

std::uint32_t OrderStatusChange::chipColour(const std::string& status) {
    // Compared in lower case, so the colour does not depend on how the status is written, unlike
    // isOpen, which needs the exact capitals.
    const std::string s = TextUtil::toLower(status);
    if (s == "pending") return 0xFFFFC107u;
    if (s == "confirmed") return 0xFF2196F3u;
    if (s == "delivered" || s == "received") return 0xFF4CAF50u;
    if (s == "invoiced" || s == "billed") return 0xFF009688u;
    if (s == "cancelled") return 0xFFF44336u;
    return 0xFF607D8Bu;  // blue-grey: draft, ordered and anything else
}

std::string OrderStatusChange::confirmQuestion(const std::string& from, const std::string& to) {
    return "Are you sure you want to change the status from " + from + " to " + to + "?";
}

bool OrderStatusChange::asksAboutAdvance(const Order& order, const std::string& newStatus) {
    // The advance is in paise, so even a single paisa brings up the question, while zero does not.
    return newStatus == kCancelled && order.advancePaise >= 1;
}

std::string OrderStatusChange::advanceQuestion(const Order& order) {
    return "Do you want to return the advance received on this order of " +
           CommonUtil::paiseToRupees(order.advancePaise) + ".\nProceed yes to Settled Advance?";
}

void OrderStatusChange::requireStatusAsSeen(DbSession& session, const std::string& companyId, const Order& order) {
    if (companyId.empty()) throw AppError("Company not configured");
    const auto stored = OrderRepo::statusOf(session, order.orderEntryId, companyId);
    if (!stored) throw AppError("Order not found; it may have been deleted");
    // An exact comparison with the caller's copy; the message names the status actually stored.
    if (*stored != order.status) throw AppError("Order #" + order.orderNum + " is already " + *stored);
}

void OrderStatusChange::applyInTxn(Txn& txn, const std::string& companyId, const Order& order,
                                   const std::string& newStatus, bool returnAdvance,
                                   const std::string& partyAccountId, const std::string& fyId,
                                   VoucherNumbers& numbers) {
    // Repeated although run has already checked, because the status can change between that check
    // and this transaction. It must come before the update, which would otherwise overwrite the
    // newer status.
    requireStatusAsSeen(txn, companyId, order);
    OrderRepo::updateOrderStatus(txn, order.orderEntryId, newStatus, companyId);
    // Decided again on the order passed in, which from run carries the reduced advance. If nothing
    // is left of it, the order is still cancelled but no reversal is booked.
    if (statusReturnsAdvance(order, newStatus, returnAdvance)) {
        OrderProvider().reverseOrderAdvance(partyAccountId, companyId, fyId, order, numbers, txn);
    }
}

SaveResult OrderStatusChange::run(const std::string& companyId, const Order& order,
                                            const std::string& newStatus, bool returnAdvance) {
    SaveResult result;
    if (companyId.empty()) {
        result.outcome.error = "Company not configured";
        return result;
    }
    try {
        // A refused change asks the server for no voucher number.
        requireStatusAsSeen(AppDatabase::shared(), companyId, order);
        const bool returning = statusReturnsAdvance(order, newStatus, returnAdvance);
        std::string accountId;
        std::string fyId;
        VoucherNumbers numbers(companyId);
        // A copy, so the amount can be lowered while order keeps the booked advance for the
        // message test at the end.
        Order refunded = order;
        if (returning) {
            accountId = statusPartyAccountOf(order, companyId);
            // The reversal belongs to the company's open year, and the balance held is read for
            // that same year.
            fyId = ReportRepo::getOpenFinancialYear(companyId);
            // With an advance of 50000 paise and 20000 still held, 20000 goes back; with 80000
            // held, the 50000 of this order is the ceiling.
            refunded.advancePaise = std::min(order.advancePaise, statusAdvanceHeld(order, companyId, fyId, accountId));
            OrderProvider::reserveReversalNumber(numbers, refunded);
        }
        DbWrite::run(companyId, [&] {
            AppDatabase::shared().inTransaction([&](Txn& txn) {
                applyInTxn(txn, companyId, refunded, newStatus, returning, accountId, fyId, numbers);
            });
        });
        // Cancelling while keeping the advance is said by the chip alone.
        if (!asksAboutAdvance(order, newStatus) || returning) {
            result.outcome.success = "Order #" + order.orderNum + " updated to " + newStatus;
        }
        result.outcome.done = true;
    } catch (const std::exception& e) {
        AppLogger::e("Order status update failed: ", kOrderStatusCaller, e);
        result.outcome.error = std::string(kFailed) + ": " + FailureText::of(e);
    }
    return result;
}

}  // namespace qv
