/*
 * Draws a quotation or a proforma invoice from one document type, with the title, the labels and
 * most settings following the requested kind. The kind selects a settings prefix, and the toggles,
 * terms and footer text are looked up under it. The document's fields and those settings then fill
 * the items and totals contents, the page and the block builders turn them into sections, and the
 * page writes the result. Batch, expiry and cess settings are shared by both kinds.
 */
#include "pdf/documents/QuotationPdf.h"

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

QByteArray QuotationPdf::generateClassic1PdfBytes(const QuotationPdfInput& input) {
    AppLogger::i(" primaryColor == " + DocPdfSupport::colorName(input.primaryColor), "QuotationPdf");
    const ConfigService& config = DocPdfSupport::configOr(input.config);
    const ClassicPage page(input.primaryColor, input.company, config);
    const QuoProforma& doc = input.document;
    // Any type other than quotation is printed as a proforma invoice.
    const bool quotation = input.docType == TransactionType::quotation;
    // A proforma invoice is printed with the invoice's settings; the tax breakdown always is.
    const std::string prefix = quotation ? "quotation_" : "invoice_";
    // Joins prefix and role into the settings key: "item_code" reads "quotation_item_code" for a
    // quotation and "invoice_item_code" for a proforma. A role used here therefore needs a key
    // under both prefixes.
    const auto toggle = [&](const char* role) { return config.getBool(prefix + role); };
    const bool registered = page.registered();
    const bool expiry = config.getBool("item_enable_expiry");
    const bool batch = config.getBool("item_enable_batch");
    const bool taxBreakdown = config.getBool("invoice_tax_breakdown");
    const bool upi = toggle("upi_id");
    // Fetched only when a batch or expiry column will show it. The table content points to this
    // vector, so it has to outlive the build call below.
    const std::vector<Item> items = expiry || batch ? PdfLoaders::fetchItemSafe(input.lines, page.companyId())
                                                    : std::vector<Item>{};
    const QString title = quotation ? "Quotation" : "Proforma Invoice";
    const QString number = DocPdfSupport::text(doc.docNumber);

    std::vector<PdfTable::Row> meta;
    // The title also forms the labels, giving "Quotation No:" or "Proforma Invoice No:".
    meta.push_back(PdfCells::metaRow(title + " No:", number, page.family()));
    // The reference row is left out when there is no reference, unlike the validity row, which
    // stays with an empty value.
    if (doc.referenceNo && !doc.referenceNo->empty()) {
        meta.push_back(PdfCells::metaRow("Ref No:", DocPdfSupport::text(doc.referenceNo), page.family()));
    }
    meta.push_back(PdfCells::metaRow(title + " Date:", PdfLoaders::formatDate(doc.docDate), page.family()));
    meta.push_back(PdfCells::metaRow(
        "Valid Till:", doc.validTillDate ? PdfLoaders::formatDate(doc.validTillDate) : QString(), page.family()));

    ItemsTableContent itemsContent;
    itemsContent.lines = &input.lines;
    itemsContent.items = &items;
    itemsContent.itemCode = toggle("item_code");
    itemsContent.registered = registered;
    itemsContent.batch = batch;
    itemsContent.expiry = expiry;
    itemsContent.discount = doc.discountPaise > 0;
    itemsContent.taxBreakdown = taxBreakdown;
    itemsContent.interState = input.interState;

    // No paid row, rule row or balance is set here, so those members keep their defaults; an order
    // fills them in for its advance.
    TotalsContent totals;
    totals.figures = DocFigures::of(doc);
    totals.lines = &input.lines;
    totals.bank = input.bankAccount;
    totals.showBankDetails = toggle("bank_account");
    // One setting switches both the UPI id line and the QR code, so they appear or vanish
    // together.
    totals.showUpiIdLine = upi;
    totals.showUpiQr = upi;
    // Without a discount the first row already is the taxable amount of a registered company. With
    // one, this flag is off and the next flag asks for the taxable amount after the discount.
    totals.firstRowTaxable = doc.discountPaise <= 0 && registered;
    totals.taxableAfterDiscount = registered;
    totals.taxRows = registered;
    totals.taxBreakdown = taxBreakdown;
    totals.cessApplicable = config.getBool("tax_cess_isApplicable");
    totals.interState = input.interState;

    ClassicSections sections;
    sections.title = title;
    sections.header = page.headerBlock(toggle("show_logo"), meta, 2, 2);
    // The false leaves out the ship-to GSTIN; the billing column still prints its own when there
    // is one.
    sections.parties = page.partyBlocks(PartyColumns::billing(doc),
                                        PartyColumns::shipping(doc, doc.placeOfSupply, false, page));
    sections.items = ItemsTable::build(itemsContent, page);
    sections.totals = TotalsBlock::build(totals, page);
    // Terms and footer are texts under the same prefix, for example "quotation_terms" and
    // "quotation_footer_text".
    sections.terms = page.termsStrip(QString::fromStdString(config.getValue(prefix + "terms")), toggle("signature"));
    sections.footer = page.footerLine(QString::fromStdString(config.getValue(prefix + "footer_text")));
    return page.write(sections, title + " " + number);
}

}  // namespace qv
