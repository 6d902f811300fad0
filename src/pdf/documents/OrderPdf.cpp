/*
 * Draws a sale or purchase order by translating the order and the order settings into the content
 * structs of the shared blocks, then handing the finished sections to the page to write. The
 * configuration is settled first, because the page and the later settings lookups use it.
 * Registration, batch, expiry and tax breakdown are each read once and passed on, so that the
 * items table and the totals block agree. Bank details and the UPI QR code are switched on for
 * sale orders only.
 */
#include "pdf/documents/OrderPdf.h"

#include "base/AppLogger.h"
#include "domain/TransactionType.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/DocPdfSupport.h"
#include "pdf/documents/ItemsTable.h"
#include "pdf/documents/PartyColumns.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfLoaders.h"
#include "pdf/documents/TotalsBlock.h"
#include "services/settings/ConfigService.h"

namespace qv {
namespace {
constexpr const char* kOrderPdfCaller = "OrderPdf";
}

QByteArray OrderPdf::generateClassic1PdfBytes(const OrderPdfInput& input) {
    AppLogger::i("-1", kOrderPdfCaller);
    const ConfigService& config = DocPdfSupport::configOr(input.config);
    const ClassicPage page(input.primaryColor, input.company, config);
    AppLogger::i("0", kOrderPdfCaller);
    AppLogger::i("customer safely Loaded", kOrderPdfCaller);
    const Order& order = input.order;
    const bool registered = page.registered();
    const bool expiry = config.getBool("item_enable_expiry");
    const bool batch = config.getBool("item_enable_batch");
    const bool taxBreakdown = config.getBool("order_tax_breakdown");
    // The items are needed only for batch numbers and expiry dates, so the lookup is skipped when
    // both columns are off. The vector must live until the items table is built, because the table
    // content keeps a pointer to it.
    const std::vector<Item> items = expiry || batch ? PdfLoaders::fetchItemSafe(input.lines, page.companyId())
                                                    : std::vector<Item>{};
    // Only the exact sale order type counts as a sale; any other value gets the purchase title and
    // no bank details or QR code.
    const bool sale = input.orderType == TransactionType::saleOrder;
    const QString title = sale ? "Sale Order" : "Purchase Order";
    const QString number = QString::fromStdString(order.orderNum);

    // The delivery date row stays in place without a due date, with an empty value.
    const std::vector<PdfTable::Row> meta{
        PdfCells::metaRow("Order No:", number, page.family()),
        PdfCells::metaRow("Order Date:", PdfLoaders::formatDate(order.orderDate), page.family()),
        PdfCells::metaRow("Delivery Date:", order.dueDate ? PdfLoaders::formatDate(order.dueDate) : QString(),
                          page.family())};

    ItemsTableContent itemsContent;
    itemsContent.lines = &input.lines;
    itemsContent.items = &items;
    itemsContent.itemCode = config.getBool("order_item_code");
    itemsContent.registered = registered;
    itemsContent.batch = batch;
    itemsContent.expiry = expiry;
    // The column depends on the discount of the whole order, not on the discounts of single lines.
    itemsContent.discount = order.discountPaise > 0;
    itemsContent.taxBreakdown = taxBreakdown;
    itemsContent.interState = input.interState;

    TotalsContent totals;
    totals.figures = DocFigures::of(order);
    totals.lines = &input.lines;
    totals.bank = input.bankAccount;
    totals.showBankDetails = sale && config.getBool("order_bank_account");
    totals.showUpiIdLine = true;
    totals.showUpiQr = sale && config.getBool("order_upi_id");
    // The first row is marked taxable only when no discount comes off it and the company is
    // registered. With a discount of 5000 paise, for example, this is false, while the flag for
    // the taxable amount after discount still follows registration.
    totals.firstRowTaxable = order.discountPaise <= 0 && registered;
    totals.taxableAfterDiscount = registered;
    totals.taxRows = registered;
    totals.taxBreakdown = taxBreakdown;
    totals.cessApplicable = config.getBool("tax_cess_isApplicable");
    totals.interState = input.interState;
    // The label starts as a QString because two plain string literals cannot be joined with +.
    totals.paidRow = std::make_pair(
        QString("Advance ") + (input.orderType == TransactionType::purchaseOrder ? "Paid" : "Received") + ":",
        order.advancePaise);
    totals.ruleRow = true;
    // Both amounts are in paise: 118000 payable with 50000 in advance leaves 68000. The result is
    // not held at zero, so an advance above the payable amount gives a negative balance.
    totals.balance = order.payableAmountPaise - order.advancePaise;

    ClassicSections sections;
    sections.title = title;
    sections.header = page.headerBlock(config.getBool("order_show_logo"), meta, 2, 1.2);
    sections.parties = page.partyBlocks(PartyColumns::billing(order),
                                        PartyColumns::shipping(order, order.placeOfSupply, false, page));
    // The cell texts are worked out during this call, while the lines and the fetched items are
    // still alive.
    sections.items = ItemsTable::build(itemsContent, page);
    AppLogger::i("5", kOrderPdfCaller);
    sections.totals = TotalsBlock::build(totals, page);
    sections.terms = page.termsStrip(QString::fromStdString(config.getValue("order_terms")), config.getBool("order_signature"));
    sections.footer = page.footerLine(QString::fromStdString(config.getValue("order_footer_text")));
    return page.write(sections, title + " " + number);
}

}  // namespace qv
