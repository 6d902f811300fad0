#include "db/posting/OrderProvider.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/posting/PostingLegs.h"
#include "db/Txn.h"
#include "db/ledger/VoucherBuilder.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kOrderProviderCaller = "OrderProvider";

using TT = TransactionType;

bool isSaleOrder(const Order& order) {
    return order.orderType == TT(TT::saleOrder).code();
}

std::string orderCashOrBank(const std::string& companyId, const Order& order) {
    return VoucherBuilder::cashOrBankAccount(companyId, order.paymentMode.value_or(""));
}

}  // namespace

void OrderProvider::handleOrderAdvance(const std::string& partyAccountId,
                                       const std::string& companyId, const std::string& fyId,
                                       const Order& order, Txn& txn) {
    if (order.advancePaise <= 0) return;
    const bool sale = isSaleOrder(order);
    if (sale) AppLogger::i("accountId " + partyAccountId, kOrderProviderCaller);
    const std::string cashOrBank = orderCashOrBank(companyId, order);
    const std::string advance = PostingLegs::advanceAccount(companyId, sale);

    Transactions fields = PostingLegs::numberedHeader(
        companyId, fyId, sale ? TT::advanceReceived : TT::advancePaid, order.orderDate);
    fields.invoiceRefNo = order.orderNum;
    fields.description =
        (sale ? "Advance received for Order " : "Advance Paid to supplier for Order ") +
        order.orderNum;
    VoucherBuilder voucher(std::move(fields));
    const std::int64_t amount = order.advancePaise;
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
                                           const Invoice& invoice,
                                           const std::string& partyAccountId, Txn& txn) {
    const std::int64_t amount = std::min(availableAdvancePaise, invoice.payableAmountPaise);
    const bool sale = invoiceType == TT(TT::sale).code();
    if (amount <= 0 || (!sale && invoiceType != TT(TT::purchase).code())) return;
    const std::string advance = PostingLegs::advanceAccount(companyId, sale);

    Transactions fields = PostingLegs::numberedHeader(companyId, fyId, TT::advanceAdjusted, invoice.docDate);
    fields.invoiceRefNo = invoiceNumber;
    VoucherBuilder voucher(std::move(fields));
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
                                        const Order& order, Txn& txn) {
    if (order.advancePaise < 1) return;
    if (order.status == "INVOICED" || order.status == "BILLED") {
        throw AppError("Cannot reverse advance for invoiced/billed order");
    }
    const bool sale = isSaleOrder(order);
    const std::string cashOrBank = orderCashOrBank(companyId, order);
    const std::string advance = PostingLegs::advanceAccount(companyId, sale);

    Transactions fields = PostingLegs::numberedHeader(companyId, fyId, TT::advanceReversed, Clock::now());
    fields.invoiceRefNo = order.orderNum;
    VoucherBuilder voucher(std::move(fields));
    const std::int64_t amount = order.advancePaise;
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
