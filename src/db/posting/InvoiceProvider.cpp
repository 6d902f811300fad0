/*
 * Turns a sale or purchase invoice into its stock movements and up to two vouchers: the document's
 * own, under the invoice's number, and one for any part paid with it, under a reserved number.
 * reserveNumbers comes first, outside the transaction, and has to see the same type and invoice as
 * performInvoiceEvent, because the posting later takes the number that step reserved. Inside the
 * transaction the stock is posted before the vouchers, since the value it returns becomes the cost
 * in the sale voucher. The sale and purchase paths mirror each other in debits and credits.
 */
#include "db/posting/InvoiceProvider.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/PostingLegs.h"
#include "db/stock/StockPosting.h"
#include "db/Txn.h"
#include "db/ledger/VoucherBuilder.h"
#include "domain/AccountCode.h"

#include <optional>

namespace qv {

namespace {

constexpr const char* kInvoiceProviderCaller = "InvoiceProvider";

using TT = TransactionType;

// The mode of the part paid with the invoice; asked before a voucher number is spent on it.
std::string requirePaymentMode(const Invoice& invoice) {
    // An absent mode and an empty one are refused alike. Both the reservation and the posting come
    // through here, so they accept the same invoices.
    if (!invoice.paymentMode || invoice.paymentMode->empty()) {
        throw AppError("Payment mode is required when an amount is paid with the invoice");
    }
    return *invoice.paymentMode;
}

// The voucher of the part paid with an invoice of `docType`; nullopt for a type that has none.
std::optional<TransactionType> settlementType(const std::string& docType) {
    // "SALE" gives a payment received and "PURCHASE" a payment out; the comparison is exact, so
    // any other text yields nullopt and nothing is reserved for it.
    if (docType == TT(TT::sale).code()) return TT::paymentReceived;
    if (docType == TT(TT::purchase).code()) return TT::paymentOut;
    return std::nullopt;
}

Transactions documentHeader(const std::string& companyId, const std::string& fyId,
                            const std::string& docNumber, TransactionType type,
                            std::int64_t date, const std::string& description) {
    // The invoice's own number is both the voucher number and the reference, so this header takes
    // nothing from the reserved numbers.
    Transactions fields = PostingLegs::header(companyId, fyId, docNumber, type, date);
    fields.invoiceRefNo = docNumber;
    // The document voucher carries no mode even when money was paid with the invoice; the mode
    // goes on the separate settlement voucher.
    fields.paymentMode = "";
    fields.description = description;
    return fields;
}

// The header of the part received or paid with the invoice, under its reserved number.
Transactions settlementHeader(const std::string& fyId, const std::string& docNumber, const Invoice& invoice,
                              const std::string& mode, TransactionType type, const std::string& description,
                              VoucherNumbers& numbers) {
    // Type and date must match what reserveNumbers passed to reserve, which is why both use the
    // settlement type and the invoice's docDate.
    Transactions fields = PostingLegs::numberedHeader(fyId, type, invoice.docDate, numbers);
    fields.invoiceRefNo = docNumber;
    fields.paymentMode = mode;
    fields.description = description;
    return fields;
}

}  // namespace

void InvoiceProvider::reserveNumbers(VoucherNumbers& numbers, const std::string& docType, const Invoice& invoice) {
    const std::optional<TransactionType> type = settlementType(docType);
    // The posting methods skip the settlement voucher on the same amount test, so a number is
    // reserved exactly when one will be taken.
    if (!type || invoice.paymentPaise <= 0) return;
    // The account returned is dropped: the call is here for its refusal, and the posting looks the
    // account up again.
    VoucherBuilder::cashOrBankAccount(numbers.companyId(), requirePaymentMode(invoice));
    numbers.reserve(*type, invoice.docDate);
}

void InvoiceProvider::performInvoiceEvent(const std::string& companyId,
                                          const std::string& docNumber, const std::string& docType,
                                          const std::string& fyId, const Invoice& invoice,
                                          const std::vector<LineItem>& lines,
                                          const std::string& partyAccountId, VoucherNumbers& numbers,
                                          Txn& txn) {
    AppLogger::i("Line Items " + std::to_string(lines.size()), kInvoiceProviderCaller);
    // Movements are posted for every document type. The returned value is used by the sale alone;
    // a purchase takes its stock value from the invoice's taxable amount.
    const std::int64_t movedValue = StockPosting::post(txn, lines, docType, companyId, docNumber);
    if (docType == TT(TT::sale).code()) {
        postSaleInvoice(txn, invoice, docNumber, partyAccountId, fyId, companyId, movedValue, numbers);
    } else if (docType == TT(TT::purchase).code()) {
        postPurchaseInvoice(txn, invoice, docNumber, partyAccountId, fyId, companyId, numbers);
    }
    // Reached only when the stock and voucher steps have not thrown.
    notifyListeners();
}

// Books the whole payable on the customer first and the payment as a second voucher. With taxable
// 100000, GST 18000 and no round off, the customer is debited 118000 against sales 100000 and
// output GST 18000. If 50000 is paid at once, the second voucher credits the customer with it and
// 68000 stays due.
void InvoiceProvider::postSaleInvoice(Txn& txn, const Invoice& invoice,
                                      const std::string& docNumber,
                                      const std::string& partyAccountId, const std::string& fyId,
                                      const std::string& companyId, std::int64_t costPaise,
                                      VoucherNumbers& numbers) {
    VoucherBuilder sale(documentHeader(companyId, fyId, docNumber, TT::sale, invoice.docDate,
                                       "Customer Receivable for Sale " + docNumber));
    sale.debit(partyAccountId, invoice.payableAmountPaise,
               {.partyAccountId = partyAccountId, .description = "Sale Goods to Customer"});
    sale.credit(PostingLegs::account(companyId, AccountCode::sale), invoice.taxableAmountPaise,
                {.description = "Sales Revenue for Sale " + docNumber});
    // The four tax parts go in as one amount on one account. The flag is false here and true for a
    // purchase, as output GST stands opposite the customer's debit.
    PostingLegs::addTaxLeg(sale, companyId, AccountCode::gstOutput,
                           PostingLegs::gstPaise(invoice.cgstPaise, invoice.sgstPaise,
                                                 invoice.igstPaise, invoice.cessPaise),
                           false, "GST Output for sale " + docNumber);
    PostingLegs::addRoundOff(sale, companyId, invoice.roundOffPaise, true,
                             "Round off for sale " + docNumber);
    // Uses the value the stock posting returned, not the selling price, so revenue and cost stay
    // separate within the same voucher.
    PostingLegs::addCostLegs(sale, companyId, costPaise, true);
    sale.write(txn);

    // An invoice with nothing paid ends here with one voucher, and no reserved number is asked
    // for.
    if (invoice.paymentPaise <= 0) return;
    const std::string mode = requirePaymentMode(invoice);
    const std::string cashOrBank = VoucherBuilder::cashOrBankAccount(companyId, mode);
    // Mode and account are settled before this header takes the reserved number.
    VoucherBuilder received(settlementHeader(fyId, docNumber, invoice, mode, TT::paymentReceived,
                                             "Payment Received for " + docNumber, numbers));
    received.debit(cashOrBank, invoice.paymentPaise,
                   {.description = "Cash/Bank Debit for " + docNumber});
    received.credit(
        partyAccountId, invoice.paymentPaise,
        {.partyAccountId = partyAccountId, .description = "Payment Received from Customer"});
    received.write(txn);
}

// The mirror of a sale: with taxable 100000 and GST 18000, stock is debited 100000, input GST
// 18000, and the supplier credited 118000. There are no cost legs, because the goods enter stock
// at the taxable amount here.
void InvoiceProvider::postPurchaseInvoice(Txn& txn, const Invoice& invoice,
                                          const std::string& docNumber,
                                          const std::string& partyAccountId,
                                          const std::string& fyId, const std::string& companyId,
                                          VoucherNumbers& numbers) {
    VoucherBuilder purchase(documentHeader(companyId, fyId, docNumber, TT::purchase, invoice.docDate,
                                           "Supplier payable for purchase " + docNumber));
    purchase.debit(PostingLegs::account(companyId, AccountCode::stock), invoice.taxableAmountPaise,
                   {.description = "Inventory purchase " + docNumber});
    PostingLegs::addTaxLeg(purchase, companyId, AccountCode::gstInput,
                           PostingLegs::gstPaise(invoice.cgstPaise, invoice.sgstPaise,
                                                 invoice.igstPaise, invoice.cessPaise),
                           true, "GST Input for " + docNumber);
    purchase.credit(
        partyAccountId, invoice.payableAmountPaise,
        {.partyAccountId = partyAccountId, .description = "Purchase goods from Supplier"});
    // The flag is the opposite of the sale's, since the party now stands on the credit side.
    PostingLegs::addRoundOff(purchase, companyId, invoice.roundOffPaise, false, std::nullopt);
    purchase.write(txn);

    if (invoice.paymentPaise <= 0) return;
    const std::string mode = requirePaymentMode(invoice);
    const std::string cashOrBank = VoucherBuilder::cashOrBankAccount(companyId, mode);
    VoucherBuilder paid(settlementHeader(fyId, docNumber, invoice, mode, TT::paymentOut,
                                         "Payment Out for " + docNumber, numbers));
    // The debit lowers what the supplier's credit above left owing: 118000 payable with 50000 paid
    // leaves 68000.
    paid.debit(partyAccountId, invoice.paymentPaise,
               {.partyAccountId = partyAccountId, .description = "Make Payment for Purchase"});
    paid.credit(cashOrBank, invoice.paymentPaise,
                {.description = "Cash/Bank Payment Out for " + docNumber});
    paid.write(txn);
}

}  // namespace qv
