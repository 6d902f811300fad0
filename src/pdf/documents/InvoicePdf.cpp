/*
 * Draws a sale or purchase invoice by reading the settings once, loading the stored e-invoice and
 * e-way bill by document id, and filling the content structs for the item table and the totals.
 * The document type and the company's registration choose the title, and the title in turn chooses
 * the labels of the number and date rows. The ClassicPage must exist before the loads, since it
 * supplies the company id, the font family and the registration. Its write method finally joins
 * all sections into the PDF bytes.
 */
#include "pdf/documents/InvoicePdf.h"

#include "base/AppLogger.h"
#include "domain/TransactionType.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/DocPdfSupport.h"
#include "pdf/documents/EwayBillRows.h"
#include "pdf/documents/ItemsTable.h"
#include "pdf/documents/PartyColumns.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfLoaders.h"
#include "pdf/documents/TotalsBlock.h"
#include "services/settings/ConfigService.h"

namespace qv {

// Purchase is tested first, so registration has no effect on its title. Every other type is titled
// as a sale.
QString InvoicePdf::title(const std::string& docType, bool registered) {
    if (docType == TransactionType::purchase) return "Purchase Invoice";
    return registered ? "Tax Invoice" : "Sale Invoice";
}

QByteArray InvoicePdf::generateClassic1PdfBytes(const InvoicePdfInput& input) {
    AppLogger::i(" primaryColor == " + DocPdfSupport::colorName(input.primaryColor), "InvoicePdf");
    const ConfigService& config = DocPdfSupport::configOr(input.config);
    const ClassicPage page(input.primaryColor, input.company, config);
    const Invoice& invoice = input.invoice;
    const auto einvoice = PdfLoaders::safeLoadEinvoice(invoice.docId, page.companyId());
    const auto ewaybill = PdfLoaders::safeLoadEWB(invoice.docId, page.companyId());

    const QString number = DocPdfSupport::text(invoice.docNumber);
    const QString date = PdfLoaders::formatDate(invoice.docDate);
    const QString dueDate = invoice.dueDate ? PdfLoaders::formatDate(invoice.dueDate) : QString();
    const bool taxBreakdown = config.getBool("invoice_tax_breakdown");
    const bool signature = config.getBool("invoice_signature");
    const bool showLogo = config.getBool("invoice_show_logo");
    const bool cess = config.getBool("tax_cess_isApplicable");
    const QString terms = QString::fromStdString(config.getValue("invoice_terms"));
    const bool registered = page.registered();
    const bool expiry = config.getBool("item_enable_expiry");
    const bool batch = config.getBool("item_enable_batch");
    const bool itemCode = config.getBool("invoice_item_code");
    // The items serve the batch and expiry columns; with both settings off the fetch is skipped
    // and the table is given an empty list.
    const std::vector<Item> items = expiry || batch ? PdfLoaders::fetchItemSafe(input.lines, page.companyId())
                                                    : std::vector<Item>{};
    const QString title = InvoicePdf::title(input.docType, registered);
    // What is still owed is measured against the rounded amount the party pays: a payment of the
    // payable amount settles the invoice whichever way it was rounded.
    const std::int64_t balanceDue = invoice.payableAmountPaise - invoice.paymentPaise;
    // Compares with the exact texts that InvoicePdf::title returns, so a title reworded there must
    // be changed here too. A purchase fails the test and gets "Purchase Invoice No:" and "Purchase
    // Invoice Date:" as labels.
    const bool invoiceTitle = title == "Sale Invoice" || title == "Tax Invoice";

    std::vector<PdfTable::Row> meta;
    meta.push_back(PdfCells::metaRow(invoiceTitle ? QString("Invoice No:") : title + " No:", number, page.family()));
    if (invoice.referenceNo && !invoice.referenceNo->empty()) {
        meta.push_back(PdfCells::metaRow("Ref No:", DocPdfSupport::text(invoice.referenceNo), page.family()));
    }
    meta.push_back(PdfCells::metaRow(invoiceTitle ? QString("Invoice Date:") : title + " Date:", date, page.family()));
    // With 118000 paise payable and 100000 paid, 18000 are owed and the row is printed; once
    // 118000 are paid the balance is 0 and the row goes. An unpaid invoice without a due date
    // keeps the row with an empty value.
    if (balanceDue > 0) meta.push_back(PdfCells::metaRow("Due Date:", dueDate, page.family()));
    if (ewaybill) {
        for (auto& row : EwayBillRows::build(*ewaybill, page.family(), config.formatter())) meta.push_back(std::move(row));
    }

    ItemsTableContent itemsContent;
    // Both lists are passed by address and must outlive the call to ItemsTable::build further
    // down.
    itemsContent.lines = &input.lines;
    itemsContent.items = &items;
    itemsContent.itemCode = itemCode;
    itemsContent.registered = registered;
    itemsContent.batch = batch;
    itemsContent.expiry = expiry;
    itemsContent.discount = invoice.discountPaise > 0;
    itemsContent.taxBreakdown = taxBreakdown;
    itemsContent.interState = input.interState;

    const bool sale = input.docType == TransactionType::sale;
    const bool upi = config.getBool("invoice_upi_id");
    TotalsContent totals;
    totals.figures = DocFigures::of(invoice);
    totals.lines = &input.lines;
    totals.bank = input.bankAccount;
    // Bank details and the UPI QR code need a sale as well as their setting, so a purchase does
    // not ask for them.
    totals.showBankDetails = sale && config.getBool("invoice_bank_account");
    totals.showUpiIdLine = upi;
    totals.showUpiQr = sale && upi;
    // A discount or an unregistered company clears this flag: a registered company with a discount
    // of 0 sets it, with 100 paise it does not.
    totals.firstRowTaxable = invoice.discountPaise <= 0 && registered;
    totals.taxableAfterDiscount = registered;
    totals.taxRows = registered;
    totals.taxBreakdown = taxBreakdown;
    totals.cessApplicable = cess;
    totals.interState = input.interState;
    totals.paidRow = std::make_pair(QString("Amount Paid:"), invoice.paymentPaise);
    totals.ruleRow = true;
    // The same difference as balanceDue, which decides the due date row, so the two must stay
    // equal. An overpayment is passed on as a negative amount: 100000 payable and 120000 paid give
    // -20000.
    totals.balance = invoice.payableAmountPaise - invoice.paymentPaise;

    ClassicSections sections;
    sections.title = title;
    sections.header = page.headerBlock(showLogo, meta, 2, 2);
    // The section stays null when no e-invoice was loaded and also when eInvoiceBox finds no IRN
    // in it; write treats both alike.
    if (einvoice) sections.einvoice = page.eInvoiceBox(*einvoice);
    sections.parties = page.partyBlocks(PartyColumns::billing(invoice),
                                        PartyColumns::shipping(invoice, invoice.placeOfSupply, true, page));
    sections.items = ItemsTable::build(itemsContent, page);
    sections.totals = TotalsBlock::build(totals, page);
    sections.terms = page.termsStrip(terms, signature);
    sections.footer = page.footerLine(QString::fromStdString(config.getValue("invoice_footer_text")));
    // The title and number also form the document's name, for example "Tax Invoice 42".
    return page.write(sections, title + " " + number);
}

}  // namespace qv
