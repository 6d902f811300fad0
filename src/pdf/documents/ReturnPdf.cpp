/*
 * Turns a credit or debit note into the bytes of a PDF. The note settings are read from the
 * configuration, the e-invoice and e-way bill are looked up by the note's id and the company's id,
 * and the results fill a ClassicSections that the page writes out. The flag goodsReturn selects
 * the shape: an items table with tax, paid and balance rows for returned goods, or a one-row
 * adjustment table that ends with the total.
 */
#include "pdf/documents/ReturnPdf.h"

#include "base/AppLogger.h"
#include "domain/TransactionType.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/DocPdfSupport.h"
#include "pdf/documents/EwayBillRows.h"
#include "pdf/documents/ItemsTable.h"
#include "pdf/documents/PartyColumns.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfLoaders.h"
#include "pdf/documents/PdfPalette.h"
#include "pdf/documents/TotalsBlock.h"
#include "services/settings/ConfigService.h"

namespace qv {
namespace {

constexpr const char* kReturnPdfCaller = "ReturnPdf";

// A value-only note: one row with its reason and amount.
PdfBlockPtr returnPdfAdjustmentTable(const CreditDebitNote& note, const ClassicPage& page) {
    // Three headers, three weights and three cells in the value row belong together; a new column
    // has to be added to each of them.
    const std::vector<QString> headers{"Sr No", "Description", "Amount"};
    PdfTable table(PdfCells::colWidthsFromWeights({0.6, 5.0, 2.0}, headers.size()), {0.5, PdfPalette::borderGrey()}, 1);
    PdfTable::Row heading;
    for (const QString& header : headers) heading.cells.push_back(PdfCells::tableHeaderCell(header, page.family(), page.contrast()));
    heading.fill = page.primary();
    table.addRow(heading);
    table.addRow({{PdfCells::tableCell("1", page.family()),
                   PdfCells::tableCell(QString::fromStdString(note.returnReason), page.family()),
                   PdfCells::tableCell(page.money(note.payableAmountPaise), page.family())}});
    return table.done();
}

QString returnPdfDate(std::int64_t ms) {
    AppLogger::i("dt " + std::to_string(ms), kReturnPdfCaller);
    // Zero means no date, so the meta row keeps its label with an empty value instead of showing a
    // formatted zero timestamp.
    return ms ? PdfLoaders::formatDate(ms) : QString();
}

}  // namespace

QByteArray ReturnPdf::generateClassic1PdfBytes(const ReturnPdfInput& input) {
    const ConfigService& config = DocPdfSupport::configOr(input.config);
    const ClassicPage page(input.primaryColor, input.company, config);
    const CreditDebitNote& note = input.note;
    // Both loads need the company id from the page, so the page is built first. Either result may
    // be empty and is tested before it is dereferenced below.
    const auto einvoice = PdfLoaders::safeLoadEinvoice(note.docId, page.companyId());
    const auto ewaybill = PdfLoaders::safeLoadEWB(note.docId, page.companyId());

    const QString number = DocPdfSupport::text(note.docNumber);
    const QString date = returnPdfDate(note.docDate);
    const QString dueDate = returnPdfDate(note.dueDate);
    const bool taxBreakdown = config.getBool("note_tax_breakdown");
    AppLogger::i(std::string("taxBreakdown1 ") + (taxBreakdown ? "true" : "false"), kReturnPdfCaller);
    const bool signature = config.getBool("note_signature");
    const bool showLogo = config.getBool("note_show_logo");
    const bool cess = config.getBool("tax_cess_isApplicable");
    const bool registered = page.registered();
    const bool expiry = config.getBool("item_enable_expiry");
    const bool batch = config.getBool("item_enable_batch");
    // Batch and expiry are the settings that call for item records, so the lookup is skipped when
    // both are off and the table gets an empty list.
    const std::vector<Item> items = expiry || batch ? PdfLoaders::fetchItemSafe(input.lines, page.companyId())
                                                    : std::vector<Item>{};
    const QString title = input.docType == TransactionType::debitNote ? "Debit Note" : "Credit Note";
    // Clamped at zero because it only decides whether the Due Date row appears. With 50000 paise
    // payable and 60000 paid it is 0 and the row is left out, while the Balance row further down
    // shows the unclamped -10000.
    const std::int64_t balanceDue = std::max<std::int64_t>(0, note.payableAmountPaise - note.paymentPaise);
    const bool goodsReturn = note.isReturn == 1;

    std::vector<PdfTable::Row> meta;
    meta.push_back(PdfCells::metaRow(title + " No:", number, page.family()));
    if (note.referenceNo && !note.referenceNo->empty()) {
        meta.push_back(PdfCells::metaRow("Reference No:", DocPdfSupport::text(note.referenceNo), page.family()));
    }
    meta.push_back(PdfCells::metaRow("Issue Date:", date, page.family()));
    if (balanceDue > 0) meta.push_back(PdfCells::metaRow("Due Date:", dueDate, page.family()));
    meta.push_back(PdfCells::metaRow("Reason for Issue:", QString::fromStdString(note.returnReason), page.family()));
    if (ewaybill) {
        // The e-way bill rows follow the note's own rows, so the order of the pushes is the order
        // on the page.
        for (auto& row : EwayBillRows::build(*ewaybill, page.family(), config.formatter())) meta.push_back(std::move(row));
    }

    ClassicSections sections;
    sections.title = title;
    sections.header = page.headerBlock(showLogo, meta, 2, 2);
    if (einvoice) sections.einvoice = page.eInvoiceBox(*einvoice);
    sections.parties = page.partyBlocks(PartyColumns::billing(note),
                                        PartyColumns::shipping(note, note.placeOfSupply, true, page));
    // A note that is not a goods return gets its adjustment table even if lines were supplied. A
    // goods return without lines leaves the items section unset.
    if (!goodsReturn) {
        sections.items = returnPdfAdjustmentTable(note, page);
    } else if (!input.lines.empty()) {
        ItemsTableContent itemsContent;
        // These are plain pointers, so input.lines and the local items must stay alive and
        // unchanged while ItemsTable::build reads them.
        itemsContent.lines = &input.lines;
        itemsContent.items = &items;
        itemsContent.itemCode = config.getBool("note_item_code");
        itemsContent.registered = registered;
        itemsContent.batch = batch;
        itemsContent.expiry = expiry;
        // Follows the discount on the whole note, not the discounts of single lines.
        itemsContent.discount = note.discountPaise > 0;
        itemsContent.taxBreakdown = taxBreakdown;
        itemsContent.interState = input.interState;
        sections.items = ItemsTable::build(itemsContent, page);
    }

    const bool credit = input.docType == TransactionType::creditNote;
    TotalsContent totals;
    totals.figures = DocFigures::of(note);
    totals.lines = &input.lines;
    totals.bank = input.bankAccount;
    // Bank details and the UPI QR need both a credit note and their own setting. The UPI ID line
    // is switched on regardless, but it is drawn inside the bank details and so vanishes with
    // them.
    totals.showBankDetails = credit && config.getBool("note_bank_account");
    totals.showUpiIdLine = true;
    totals.showUpiQr = credit && config.getBool("note_upi_id");
    // Keeps "Taxable Amount:" from appearing twice. A registered company's goods return without
    // discount starts with that label; with a discount it starts with "Subtotal:" and the taxable
    // amount follows the discount row.
    totals.firstRowTaxable = note.discountPaise <= 0 && registered && note.isReturn != 0;
    totals.taxableAfterDiscount = registered;
    totals.discountAsMinusPrefix = true;
    totals.taxRows = registered && goodsReturn;
    totals.taxBreakdown = taxBreakdown;
    totals.cessApplicable = cess;
    totals.interState = input.interState;
    // Without a goods return these three stay unset, and the totals block ends after the "Total
    // Amount:" row.
    if (goodsReturn) {
        totals.paidRow = std::make_pair(QString("Amount Paid:"), note.paymentPaise);
        totals.ruleRow = true;
        totals.balance = note.payableAmountPaise - note.paymentPaise;
    }
    sections.totals = TotalsBlock::build(totals, page);
    sections.terms = page.termsStrip(QString::fromStdString(config.getValue("note_terms")), signature);
    sections.footer = page.footerLine(QString::fromStdString(config.getValue("note_footer_text")));
    return page.write(sections, title + " " + number);
}

}  // namespace qv
