/*
 * Makes a posted sale or purchase invoice from an open order. The order, party, year, lines and
 * stock are checked first; then the document number is fetched, the invoice built, voucher numbers
 * reserved and everything written in one transaction. One line vector runs through it all:
 * building the invoice retaxes it in place, and the stored lines and the booking use the result.
 * One VoucherNumbers object is likewise filled before the transaction and used inside it. Refusals
 * raised here keep their own wording, while other failures are logged and given a prefix.
 */
#include "services/orders/OrderConversion.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/documents/OrderRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/InvoiceProvider.h"
#include "db/posting/OrderProvider.h"
#include "db/reports/ReportRepo.h"
#include "domain/CommonUtil.h"
#include "domain/TransactionType.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/DocumentDates.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/FailureText.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/invoices/InvoicePosting.h"
#include "services/orders/OrderStatusChange.h"
#include "services/settings/ConfigService.h"

namespace qv {

namespace {

constexpr const char* kOrderConversionCaller = "OrderConversion";

// A refusal: said as it stands, nothing written.
struct ConversionRefused : AppError {
    using AppError::AppError;
};

// The order's place of supply; an order saved without one is placed by its ship-to party.
std::string conversionPlaceOfSupply(const Company& company, const Order& order) {
    if (order.placeOfSupply && !order.placeOfSupply->empty()) return *order.placeOfSupply;
    // A state code that cannot be worked out becomes an empty string and does not stop the
    // conversion.
    return CommonUtil::computeStateCode(order.shipPartyGstin, order.shipPartyState, &company).value_or("");
}

// The invoice the order becomes: its parties and lines as ordered, taxed on the side the order
// was (an out-of-state order stays IGST), and nothing recorded as paid.
Invoice conversionInvoiceOf(const Company& company, const Order& order, const std::string& docType, const std::string& fyId,
                  const std::string& invoiceId, const std::string& number, std::int64_t now,
                  std::vector<LineItem>& lines) {
    // One order-level amount decides the side for every line and for the totals: an igstPaise of
    // 1800 taxes them all as inter-state, 0 as within the state.
    const bool interState = order.igstPaise > 0;
    // Changes the caller's vector, so the lines stored and booked later carry the same tax as the
    // invoice. It has to come before the totals, which are summed from these lines.
    for (LineItem& line : lines) line = DocumentTax::retaxLine(line, interState);
    // The order's round-off serves only as a yes or no: -30 and 45 both ask for rounding, and the
    // amount itself is worked out anew.
    const DocumentTotals t = DocumentTax::totals(lines, interState, order.roundOffPaise != 0);
    Invoice f;
    // Copies the parties part in one assignment, through the base that Order and Invoice share. It
    // stands ahead of the single fields so that it cannot overwrite one set below.
    static_cast<DocumentParties&>(f) = order;
    f.docId = invoiceId;
    f.companyId = company.companyId;
    f.fyId = fyId;
    f.docNumber = number;
    f.docType = docType;
    // The invoice is dated at the conversion, not at the order's date, and the due date counts
    // from the same moment.
    f.docDate = now;
    f.dueDate = DocumentDates::dueDate(now, ConfigService::instance());
    f.subtotalPaise = t.subtotalPaise;
    f.discountPaise = t.totalDiscountPaise;
    f.taxableAmountPaise = t.taxableAmountPaise;
    f.cgstPaise = t.cgstPaise;
    f.sgstPaise = t.sgstPaise;
    f.igstPaise = t.igstPaise;
    f.cessPaise = t.cessAmountPaise;
    f.roundOffPaise = t.roundOffPaise;
    f.grandTotalPaise = t.grandTotalPaise;
    f.payableAmountPaise = t.payableAmountPaise;
    f.paymentPaise = 0;
    // conversionRefuseUnconvertible searches by this reference to find an order already converted,
    // so it must stay the plain order number.
    f.referenceNo = order.orderNum;
    f.notes = order.notes;
    f.status = "POSTED";
    f.paymentMode = order.paymentMode;
    f.placeOfSupply = conversionPlaceOfSupply(company, order);
    f.createdAt = now;
    f.deviceId = DeviceContext::deviceId();
    return Invoice::create(f);
}

// Returns quietly when the order can be converted; the first check that fails throws. The cheap
// tests on the objects passed in come before the final comparison with the stored status.
void conversionRefuseUnconvertible(const Company& company, const Order& order, const std::string& docType) {
    if (company.companyId.empty()) throw ConversionRefused("Company not configured");
    if (!OrderStatusChange::isOpen(order.status)) throw ConversionRefused("Order is already " + order.status);
    // The type is part of the search, so a sale and a purchase that refer to the same number do
    // not block each other.
    if (auto existing = InvoiceRepo::getInvoiceByRefNumber(order.orderNum, docType, company.companyId)) {
        throw ConversionRefused(docType + " invoice already exists (#" + existing->docNumber.value_or("") + ")");
    }
    // run dereferences partyId without testing it again, so this check must stay ahead of it.
    if (!order.partyId || order.partyId->empty()) throw ConversionRefused("Order party missing");
    // The card may be stale: the order's status changed since (here, or on another machine and pulled).
    OrderStatusChange::requireStatusAsSeen(AppDatabase::shared(), company.companyId, order);
}

}  // namespace

// Any type other than a purchase order becomes a sale. sideWord splits the same way, which keeps
// the question shown to the user in step with the invoice made.
std::string OrderConversion::invoiceTypeOf(const std::string& orderType) {
    return std::string(orderType == TransactionType::purchaseOrder ? TransactionType(TransactionType::purchase).code()
                                                                   : TransactionType(TransactionType::sale).code());
}

std::string OrderConversion::sideWord(const std::string& orderType) {
    return orderType == TransactionType::purchaseOrder ? "Purchase" : "Sale";
}

// A purchase order asks "This will create a Purchase from this Purchase Order. Continue ?".
std::string OrderConversion::question(const std::string& orderType) {
    const std::string side = sideWord(orderType);
    return "This will create a " + side + " from this " + side + " Order. Continue ?";
}

SaveResult OrderConversion::run(const Company& company, const Order& order, const ConfirmQuestion& confirm) {
    SaveResult result;
    const std::string docType = invoiceTypeOf(order.orderType);
    const bool sale = docType == TransactionType::sale;
    try {
        conversionRefuseUnconvertible(company, order, docType);
        const std::string& companyId = company.companyId;
        // One moment serves the year check, the number and the invoice date, so a conversion run
        // across midnight at a year's end cannot mix two years.
        const std::int64_t now = Clock::now();
        const Party party = PartyRepo::getCustomerByIdWithoutParty(*order.partyId, companyId);
        if (!party.accountId || party.accountId->empty()) throw ConversionRefused("Party ledger account not found");
        const std::string accountId = *party.accountId;
        const std::string prefix = DocumentPrefix::of(docType, ConfigService::instance());
        const std::string fyId = ReportRepo::validateOpenFinancialYear(companyId, now);
        // The lines are read from the database under the order's id and type, not taken from the
        // order passed in.
        std::vector<LineItem> lines = DocumentLines::getLineItems(order.orderEntryId, order.orderType, companyId);
        if (lines.empty()) throw ConversionRefused("Order has no items");
        // Held before the number is asked, so a stop spends none. The outcome is passed on as it
        // stands, without the prefix used for failures.
        if (auto stop = ItemEntryFlow::holdLinesToStock(lines, companyId, InvoicePosting::stockRules(docType),
                                                        ConfigService::instance().getBool("item_allow_negative_stock"),
                                                        confirm)) {
            result.outcome = *stop;
            return result;
        }
        // The sale made from the order is a new document at each attempt. Named by the order instead,
        // two machines' conversions of one order would carry one number on two sales.
        const std::string invoiceId = Uuid::v4();
        const std::string number = MiscApi::instance().generateDocument(companyId, now, prefix, docType, invoiceId);
        // Told to the result at once, ahead of the steps that can still fail, so a later error
        // does not lose track of the number issued.
        result.issued(number, now);
        const Invoice invoice = conversionInvoiceOf(company, order, docType, fyId, invoiceId, number, now, lines);
        // Read once and used twice: the adjustment number is reserved for this amount and the
        // adjustment inside the transaction is made with it. Reading it again there could give an
        // amount that the reservation was not made for.
        const std::int64_t advance = sale ? TransactionRepo::getCustomerAdvanceBalance(companyId, fyId, accountId)
                                          : TransactionRepo::getSupplierAdvanceBalance(companyId, fyId, accountId);
        // Both reservations are made before the transaction opens, and the same object is then
        // passed to the booking, the advance adjustment and the status change.
        VoucherNumbers numbers(companyId);
        InvoiceProvider::reserveNumbers(numbers, docType, invoice);
        OrderProvider::reserveAdjustmentNumber(numbers, advance, docType, invoice);
        DbWrite::run(companyId, [&] {
            AppDatabase::shared().inTransaction([&](Txn& txn) {
                InvoiceRepo::addInvoice(txn, invoice);
                // The order's lines are stored again under the invoice's own id and type, now with
                // the tax worked out for the invoice.
                DocumentLines::insertLineItems(txn, invoice.docId, docType, lines);
                InvoiceProvider().performInvoiceEvent(companyId, number, docType, fyId, invoice, lines, accountId,
                                                      numbers, txn);
                OrderProvider().adjustAdvanceOnInvoice(advance, companyId, number, docType, fyId, invoice, accountId,
                                                       numbers, txn);
                // The order's status changes in the invoice's transaction, so a failure cannot
                // leave an invoice beside an order still open, or a closed order with no invoice.
                // A sale ends as INVOICED, a purchase as BILLED.
                OrderStatusChange::applyInTxn(txn, companyId, order, sale ? "INVOICED" : "BILLED", false, accountId,
                                              fyId, numbers);
                OrderRepo::nameConversion(txn, order.orderEntryId, invoice.docId, companyId);
            });
        });
        result.outcome.success = "Order converted to " + docType + " successfully";
        // Set only after the transaction has returned, so the caller is not handed an invoice that
        // was rolled back.
        result.outcome.savedInvoice = invoice;
        result.outcome.done = true;
    } catch (const ConversionRefused& e) {
        // The refusal's text goes out without prefix or log entry. This handler must stay ahead of
        // the broader one, which would otherwise take refusals too.
        result.outcome.error = e.what();
    } catch (const std::exception& e) {
        AppLogger::e("convertToSale failed: ", kOrderConversionCaller, e);
        result.outcome.error = "Failed to convert order to " + docType + ": " + FailureText::of(e);
    }
    return result;
}

}  // namespace qv
