/*
 * Books an order's advance through its life: taken with the order, applied to an invoice, or
 * refunded. Each of the three has a reserve step that runs before the transaction and a posting
 * step that runs on it; both make the same decisions through shared helpers, so the number taken
 * fits the voucher's type. An advance from a customer builds up as a credit on the advance account
 * and one to a supplier as a debit, so the sale and purchase branches are mirror images.
 */
#include "db/posting/OrderProvider.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/PostingLegs.h"
#include "db/Txn.h"
#include "db/ledger/TransactionRepo.h"
#include "db/ledger/VoucherBuilder.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kOrderProviderCaller = "OrderProvider";

using TT = TransactionType;

// Any order type other than the sale order's code is handled as a purchase order by the methods
// below.
bool isSaleOrder(const Order& order) {
    return order.orderType == TT(TT::saleOrder).code();
}

// The accounts an order's advance moves between; fails when the company lacks one.
struct AdvanceAccounts {
    std::string cashOrBank;
    std::string advance;
};

AdvanceAccounts advanceAccounts(const std::string& companyId, const Order& order) {
    // An order without a payment mode is looked up with an empty one, so what happens then is
    // decided by cashOrBankAccount.
    std::string cashOrBank = VoucherBuilder::cashOrBankAccount(companyId, order.paymentMode.value_or(""));
    return {std::move(cashOrBank), PostingLegs::advanceAccount(companyId, isSaleOrder(order))};
}

// Called both before a number is reserved and again in the posting. The match is exact: any status
// other than these two passes.
void refuseReversalOfInvoiced(const Order& order) {
    if (order.status == "INVOICED" || order.status == "BILLED") {
        throw AppError("Cannot reverse advance for invoiced/billed order");
    }
}

// What an advance adjustment applies to the invoice; 0 when it writes nothing.
std::int64_t adjustedPaise(std::int64_t availableAdvancePaise, const std::string& invoiceType,
                           const Invoice& invoice) {
    // The smaller of the two wins: an advance of 50000 against a payable of 30000 applies 30000
    // and leaves 20000 on the advance account. A negative or zero result, or another invoice type,
    // becomes 0.
    const std::int64_t amount = std::min(availableAdvancePaise, invoice.payableAmountPaise);
    const bool invoiceKind = invoiceType == TT(TT::sale).code() || invoiceType == TT(TT::purchase).code();
    return invoiceKind && amount > 0 ? amount : 0;
}

}  // namespace

void OrderProvider::reserveAdvanceNumber(VoucherNumbers& numbers, const Order& order) {
    if (order.advancePaise <= 0) return;
    // Called only to fail early when an account is missing; the names it returns are not needed
    // until the posting.
    advanceAccounts(numbers.companyId(), order);
    // handleOrderAdvance picks the type and date by the same rule; change one and the other has to
    // follow.
    numbers.reserve(isSaleOrder(order) ? TT::advanceReceived : TT::advancePaid, order.orderDate);
}

void OrderProvider::reserveAdjustmentNumber(VoucherNumbers& numbers, std::int64_t availableAdvancePaise,
                                            const std::string& invoiceType, const Invoice& invoice) {
    // The posting recomputes this amount, so it must be given the same advance, type and invoice
    // for the reservation to match.
    if (adjustedPaise(availableAdvancePaise, invoiceType, invoice) <= 0) return;
    PostingLegs::advanceAccount(numbers.companyId(), invoiceType == TT(TT::sale).code());
    // Numbered in the year the voucher is written in, the invoice's: a late invoice of last year
    // takes last year's next number, never one of the year it is posted in.
    numbers.reserve(TT::advanceAdjusted, invoice.docDate);
}

void OrderProvider::reserveReversalNumber(VoucherNumbers& numbers, const Order& order) {
    // For whole paise this is the same limit as the "<= 0" tests above: an order without an
    // advance has nothing to reverse.
    if (order.advancePaise < 1) return;
    refuseReversalOfInvoiced(order);
    advanceAccounts(numbers.companyId(), order);
    // A refund is dated when it is made, not on the order. How much is refunded is settled only in
    // the posting, where the balance is read.
    numbers.reserve(TT::advanceReversed, Clock::now());
}

void OrderProvider::handleOrderAdvance(const std::string& partyAccountId,
                                       const std::string& companyId, const std::string& fyId,
                                       const Order& order, VoucherNumbers& numbers, Txn& txn) {
    if (order.advancePaise <= 0) return;
    const bool sale = isSaleOrder(order);
    if (sale) AppLogger::i("accountId " + partyAccountId, kOrderProviderCaller);
    // Looked up before the header below takes a number.
    const auto [cashOrBank, advance] = advanceAccounts(companyId, order);

    Transactions fields =
        PostingLegs::numberedHeader(fyId, sale ? TT::advanceReceived : TT::advancePaid, order.orderDate, numbers);
    fields.invoiceRefNo = order.orderNum;
    fields.description =
        (sale ? "Advance received for Order " : "Advance Paid to supplier for Order ") +
        order.orderNum;
    VoucherBuilder voucher(std::move(fields));
    const std::int64_t amount = order.advancePaise;
    // For an advance of 50000 on a sale order, cash or bank is debited 50000 and the customer
    // advance account credited 50000; a purchase order swaps the sides. The party's own account
    // gets no leg here.
    if (sale) {
        voucher.debit(cashOrBank, amount,
                      {.description = "Advance received for Order " + order.orderNum});
        voucher.credit(
            advance, amount,
            {.partyAccountId = partyAccountId, .description = "Advance Received from Customer"});
    } else {
        voucher.debit(
            advance, amount,
            {.partyAccountId = partyAccountId, .description = "Advance Paid to Supplier"});
        voucher.credit(cashOrBank, amount, {.description = "Cash/Bank paid"});
    }
    voucher.write(txn);
}

void OrderProvider::adjustAdvanceOnInvoice(std::int64_t availableAdvancePaise,
                                           const std::string& companyId,
                                           const std::string& invoiceNumber,
                                           const std::string& invoiceType, const std::string& fyId,
                                           const Invoice& invoice, const std::string& partyAccountId,
                                           VoucherNumbers& numbers, Txn& txn) {
    const std::int64_t amount = adjustedPaise(availableAdvancePaise, invoiceType, invoice);
    if (amount <= 0) return;
    // A positive amount proves the type is a sale or a purchase, so "not a sale" can only mean a
    // purchase from here on.
    const bool sale = invoiceType == TT(TT::sale).code();
    const std::string advance = PostingLegs::advanceAccount(companyId, sale);

    Transactions fields = PostingLegs::numberedHeader(fyId, TT::advanceAdjusted, invoice.docDate, numbers);
    fields.invoiceRefNo = invoiceNumber;
    VoucherBuilder voucher(std::move(fields));
    // No cash moves. On a sale, debiting the advance account uses up what was held and crediting
    // the customer lowers what the invoice left due; on a purchase the supplier is debited and the
    // advance credited.
    if (sale) {
        voucher.debit(
            advance, amount,
            {.partyAccountId = partyAccountId, .description = "Customer Advance adjusted"});
        voucher.credit(
            partyAccountId, amount,
            {.partyAccountId = partyAccountId, .description = "Advance applied to invoice"});
    } else {
        voucher.debit(partyAccountId, amount,
                      {.partyAccountId = partyAccountId, .description = "Advance adjusted"});
        voucher.credit(
            advance, amount,
            {.partyAccountId = partyAccountId, .description = "Advance applied to purchase"});
    }
    voucher.write(txn);
}

void OrderProvider::reverseOrderAdvance(const std::string& partyAccountId,
                                        const std::string& companyId, const std::string& fyId,
                                        const Order& order, VoucherNumbers& numbers, Txn& txn) {
    if (order.advancePaise < 1) return;
    // Repeated here because the first check ran before the transaction, on the order as it was
    // passed then.
    refuseReversalOfInvoiced(order);
    const bool sale = isSaleOrder(order);
    const auto [cashOrBank, advance] = advanceAccounts(companyId, order);
    // A refund spends the advance account only: refunding more would leave it below nothing.
    const std::int64_t amount = std::min(
        order.advancePaise, TransactionRepo::getAdvanceBalance(txn, sale, companyId, fyId, partyAccountId));
    // With an advance of 50000 of which 30000 went to an invoice, the balance of 20000 is
    // refunded. A balance of zero or below ends here without a voucher.
    if (amount < 1) return;

    Transactions fields = PostingLegs::numberedHeader(fyId, TT::advanceReversed, Clock::now(), numbers);
    fields.invoiceRefNo = order.orderNum;
    VoucherBuilder voucher(std::move(fields));
    // Undoes the sides of handleOrderAdvance: the customer's advance is debited and cash credited,
    // while a supplier's refund debits cash and credits the advance.
    if (sale) {
        voucher.debit(
            advance, amount,
            {.partyAccountId = partyAccountId, .description = "Reverse customer advance"});
        voucher.credit(cashOrBank, amount, {.description = "Refund advance"});
    } else {
        voucher.debit(cashOrBank, amount, {.description = "Refund from supplier"});
        voucher.credit(
            advance, amount,
            {.partyAccountId = partyAccountId, .description = "Reverse supplier advance"});
    }
    voucher.write(txn);
}

}  // namespace qv
