/*
 * Posts a draft invoice in two stages. The first checks the stored row, credit limit, year, order
 * and stock, puts questions to the user and then obtains the invoice number; a check that refuses
 * ends the run with its message in the result. The second reserves the voucher numbers and then
 * writes the invoice, its lines, its vouchers and the order status inside one transaction.
 * Exceptions from either stage are caught in one place and turned into the same kind of result.
 * The order matters: the cheap refusals come before a number is spent, and the row is checked
 * again once the transaction is open.
 */
#include "services/invoices/InvoicePosting.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/DocumentTable.h"
#include "db/documents/InvoiceRepo.h"
#include "db/documents/OrderRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/InvoiceProvider.h"
#include "db/posting/OrderProvider.h"
#include "db/reports/ReportRepo.h"
#include "db/years/NumberYear.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "services/clients/NetworkUtil.h"
#include "services/documents/FailureText.h"
#include "services/invoices/CreditLimitCheck.h"
#include "services/invoices/InvoiceSaving.h"

namespace qv {

namespace {

constexpr const char* kInvoicePostingCaller = "InvoicePosting";
constexpr const char* kNotSaved = "Invoice must be saved before it is posted";

// The stored row before anything else: posted meanwhile is refused as the editor refuses a posted
// invoice; a row deleted meanwhile, or not there, fails the posting as the transaction would.
std::optional<EditorOutcome> refusalOfStoredRow(const Invoice& record) {
    const auto status = DocumentTable::statusOf(AppDatabase::shared(), "invoice", "doc_id", record.docId,
                                                record.companyId);
    // A missing row throws and so gets the general failure prefix from run, while a posted row
    // comes back as a refusal with its own text.
    if (!status) throw AppError(kNotSaved);
    if (*status == "POSTED") return EditorOutcome::refused(InvoicePosting::kAlreadyPosted);
    return std::nullopt;
}

// Other document types are still written and given a number, but get no vouchers and no advance
// applied.
bool isInvoiceDocType(const std::string& docType) {
    return docType == TransactionType::sale || docType == TransactionType::purchase;
}

// The numbers of the vouchers posted with the invoice, asked before its transaction opens.
VoucherNumbers reserveVoucherNumbers(const InvoiceDraft& draft, const Invoice& record, std::int64_t advancePaise) {
    VoucherNumbers numbers(draft.companyId);
    if (!isInvoiceDocType(draft.docType)) return numbers;
    InvoiceProvider::reserveNumbers(numbers, draft.docType, record);
    // This condition must stay the same as the one around adjustAdvanceOnInvoice in
    // bookPostedInvoice, or the adjustment would run without a number reserved for it.
    if (advancePaise > 0 && record.payableAmountPaise > 0) {
        OrderProvider::reserveAdjustmentNumber(numbers, advancePaise, draft.docType, record);
    }
    return numbers;
}

// The header comes from the record, which carries the checked year and the final number, while the
// lines come from the draft.
void bookPostedInvoice(const InvoiceDraft& draft, const Invoice& record, const std::string& number,
          std::int64_t advancePaise, const std::optional<Order>& order) {
    const std::string& companyId = draft.companyId;
    const std::string accountId = draft.billPartyAccountId.value_or("");
    // Done before the write begins, so the transaction does not stay open while numbers are being
    // fetched.
    VoucherNumbers numbers = reserveVoucherNumbers(draft, record, advancePaise);
    DbWrite::run(companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            // The first look at the row is old by now, since questions and server calls lie in
            // between. A row posted meanwhile throws inside this call; false means that no row
            // exists.
            if (!InvoiceSaving::requireDraftRow(txn, record, InvoicePosting::kAlreadyPosted)) {
                throw AppError(kNotSaved);
            }
            InvoiceRepo::updateInvoice(txn, record, companyId);
            // The stored lines are replaced as a whole. Without the delete, the old lines would
            // stay beside the new ones, including those the user had removed.
            DocumentLines::deleteLineItems(txn, record.docId, record.docType, companyId);
            DocumentLines::insertLineItems(txn, record.docId, record.docType, draft.lines);
            InvoiceRepo::updateInvoiceStatusAndDoc(txn, record, number, companyId);
            if (isInvoiceDocType(draft.docType)) {
                InvoiceProvider().performInvoiceEvent(companyId, number, draft.docType, record.fyId, record,
                                                      draft.lines, accountId, numbers, txn);
                // An advance of zero or less, or an invoice with nothing payable, leaves no amount
                // to set off.
                if (advancePaise > 0 && record.payableAmountPaise > 0) {
                    AppLogger::i("availableAdvance INSIDE " + std::to_string(advancePaise), kInvoicePostingCaller);
                    OrderProvider().adjustAdvanceOnInvoice(advancePaise, companyId, number, draft.docType,
                                                           record.fyId, record, accountId, numbers, txn);
                }
            }
            if (order) {
                // Both statuses are among those validateOrder refuses, so the order cannot be
                // invoiced a second time through its reference.
                OrderRepo::updateOrderStatus(txn, order->orderEntryId,
                                             draft.docType == TransactionType::purchase ? "BILLED" : "INVOICED",
                                             companyId);
            }
        });
    });
}

}  // namespace

ItemEntryFlow::StockRules InvoicePosting::stockRules(const std::string& docType) {
    // The values are matched by position. A type that is neither sale nor purchase gets the first
    // rule off and the second on.
    return {docType == TransactionType::sale, docType != TransactionType::purchase, "after sale"};
}

// At most one of the two fields is filled. Both stay empty for an empty reference, so callers test
// the error first and then whether there is an order.
InvoicePosting::OrderCheck InvoicePosting::validateOrder(const std::string& reference,
                                                         const std::string& companyId,
                                                         const std::string& docType, std::int64_t invoiceDate) {
    OrderCheck check;
    if (reference.empty()) return check;
    auto order = OrderRepo::getOrderByNumber(reference, companyId, invoiceDate);
    if (!order) {
        check.error = "No order found for reference " + reference;
        return check;
    }
    // Checked before the order type, so a finished order of the wrong kind is reported by its
    // status and not as a failed conversion.
    if (order->status == "INVOICED" || order->status == "BILLED" || order->status == "CANCELLED") {
        check.error = "Reference already " + order->status;
        return check;
    }
    const std::string wanted = docType == TransactionType::purchase ? "PURCHASE_ORDER" : "SALE_ORDER";
    if (order->orderType != wanted) {
        check.error = "Cannot convert " + order->orderType + " to " + docType;
        return check;
    }
    // The order is handed over only after the last check, so a filled order can be marked without
    // testing it again.
    check.order = std::move(order);
    return check;
}

InvoiceActionResult InvoicePosting::run(const InvoiceDraft& draft, const ConfirmQuestion& confirm) {
    InvoiceActionResult result;
    try {
        if (auto refusal = refusalOfStoredRow(draft.record)) {
            result.outcome = *refusal;
            return result;
        }
        // Only a sale is held to the credit limit. When it does not pass, the result goes back as
        // it was created, neither done nor carrying an error message.
        if (draft.docType == TransactionType::sale && !CreditLimitCheck::passes(draft, confirm)) return result;
        // The draft is const, so the year and the number found below go into this copy, which is
        // the one that gets written.
        Invoice record = draft.record;
        // Caught here so the user sees the plain message about the closed year without the general
        // failure prefix of the outer handler.
        try {
            // The year follows from the document date and replaces whatever year the draft was
            // stored with.
            record.fyId = ReportRepo::validateOpenFinancialYear(draft.companyId, record.docDate);
        } catch (const std::exception& e) {
            AppLogger::e("Financial year is not open for selected doc date: ", kInvoicePostingCaller, e);
            result.outcome.error = kYearClosed;
            return result;
        }
        // Posting writes the invoice with its date; a numbered draft moved out of its number's year
        // is refused before the server is asked for the numbers of its vouchers.
        NumberYear::requireWithin(AppDatabase::shared(), NumberYear::kInvoice, record.docId, draft.companyId,
                                  record.docDate);
        // A reference of spaces only becomes empty here and so names no order.
        const std::string reference(TextUtil::trim(record.referenceNo.value_or("")));
        OrderCheck order = validateOrder(reference, draft.companyId, draft.docType, record.docDate);
        if (!order.error.empty()) {
            result.outcome.error = order.error;
            return result;
        }
        // The last check that can put a question to the user, placed before the connection test
        // and the numbering so that a refusal costs no number.
        if (auto stop = ItemEntryFlow::holdLinesToStock(draft.lines, draft.companyId,
                                                        stockRules(draft.docType),
                                                        draft.negativeStockAllowed, confirm)) {
            result.outcome = *stop;
            return result;
        }
        // Needed even when the draft already has a number, because the numbers of its vouchers are
        // still to be reserved.
        if (!NetworkUtil::hasInternet()) throw AppError("Please connect to the internet to process invoice");
        std::string number(TextUtil::trim(record.docNumber.value_or("")));
        // A number given when the draft was saved is kept; only a blank one leads to a request.
        if (number.empty()) {
            number = MiscApi::instance().generateDocument(draft.companyId, record.docDate, draft.prefix,
                                                          draft.docType, record.docId);
            // Recorded before the booking, so a failure further down still returns the issued
            // number to the caller and it need not be lost.
            result.issued(number, record.docDate);
        }
        // Catches an answer from the server that holds no usable number, before anything is
        // written.
        if (TextUtil::isBlank(number)) {
            AppLogger::e("Posting failed: Document number not Generated", kInvoicePostingCaller);
            result.outcome.error = "Invoice posting failed Document not generated";
            return result;
        }
        // The repository and the providers receive the record as well as the separate number, so
        // the two must agree.
        record.docNumber = number;
        const std::string accountId = draft.billPartyAccountId.value_or("");
        // Any type other than sale reads the supplier side. The year used is the one validated
        // above, not the one stored in the draft.
        const std::int64_t advance =
            draft.docType == TransactionType::sale
                ? TransactionRepo::getCustomerAdvanceBalance(draft.companyId, record.fyId, accountId)
                : TransactionRepo::getSupplierAdvanceBalance(draft.companyId, record.fyId, accountId);
        bookPostedInvoice(draft, record, number, advance, order.order);
        AppLogger::i("Invoice POSTED: " + number, kInvoicePostingCaller);
        // Reached only when the booking returned without throwing, so done means the invoice was
        // posted.
        result.outcome.done = true;
        result.outcome.next = EditorOutcome::Next::BackToList;
    } catch (const std::exception& e) {
        AppLogger::e("Posting failed:", kInvoicePostingCaller, e);
        // Collects what the steps above throw, such as a missing row, a missing connection or a
        // date outside the number's year. The date refusal is also passed on separately, next to
        // the message.
        result.outcome.error = std::string(kFailed) + ": " + FailureText::of(e);
        result.dateError = FailureText::dateRefusal(e);
    }
    return result;
}

}  // namespace qv
