/*
 * Draws a delivery challan by filling plain content structs from the challan, the settings and the
 * company, and handing them to the shared block builders. The settings are resolved first because
 * the ClassicPage is built on them, and the e-way bill and the items are then loaded under that
 * page's company id. The item table is built for every challan, the totals block only when prices
 * are shown. ClassicPage::write joins the finished sections into the PDF bytes.
 */
#include "pdf/documents/ChallanPdf.h"

#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/DocPdfSupport.h"
#include "pdf/documents/EwayBillRows.h"
#include "pdf/documents/ItemsTable.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfLoaders.h"
#include "pdf/documents/TotalsBlock.h"
#include "services/settings/ConfigService.h"

namespace qv {
namespace {

// The challan's own value wins as soon as it is set, even when it is an empty string; the party
// map is read only when it is unset, and a key the map lacks gives "". An own GSTIN of ""
// therefore hides the map's "gstin", and the caller prints no GSTIN line.
std::string challanPdfFallback(const std::optional<std::string>& own, const std::map<std::string, std::string>& party,
                               const char* key) {
    if (own) return *own;
    const auto found = party.find(key);
    return found == party.end() ? std::string() : found->second;
}

// Both columns describe the challan's one party; only the first shows its GSTIN, only the second
// the place of supply.
PartyColumnText challanPdfParty(const ChallanPdfInput& input, bool billing, const ClassicPage& page) {
    const Challan& challan = input.challan;
    PartyColumnText column{QString::fromStdString(challan.partyName), {}};
    if (!challan.partyMobile.empty()) column.lines.push_back("Phone: " + QString::fromStdString(challan.partyMobile));
    if (billing) {
        const std::string gstin = challanPdfFallback(challan.partyGstin, input.party, "gstin");
        if (!gstin.empty()) column.lines.push_back("GSTIN: " + QString::fromStdString(gstin));
    }
    // Only the address falls back to the party map; the pincode is the challan's or none. With the
    // separator " ", "12 Lake Road" and "560001" become "Address: 12 Lake Road 560001".
    column.addIfAny(DocPdfSupport::addressLine(challanPdfFallback(challan.shipPartyAddress, input.party, "address"),
                                               challan.shipPartyPincode, " "));
    if (!billing) {
        if (auto place = page.placeOfSupplyLine(challan.placeOfSupply, challan.partyState)) column.lines.push_back(*place);
    }
    return column;
}

}  // namespace

QByteArray ChallanPdf::generateClassic1PdfBytes(const ChallanPdfInput& input) {
    const ConfigService& config = DocPdfSupport::configOr(input.config);
    const ClassicPage page(input.primaryColor, input.company, config);
    const Challan& challan = input.challan;
    const auto ewaybill = PdfLoaders::safeLoadEWB(challan.docId, page.companyId());
    const bool showTax = config.getBool("dc_show_tax");
    const bool showPrice = config.getBool("dc_show_price");
    const bool registered = page.registered();
    const bool expiry = config.getBool("item_enable_expiry");
    const bool batch = config.getBool("item_enable_batch");
    // Items are fetched only for the batch and expiry settings; with both off the table still gets
    // a valid pointer, to an empty vector.
    const std::vector<Item> items = expiry || batch ? PdfLoaders::fetchItemSafe(input.lines, page.companyId())
                                                    : std::vector<Item>{};
    const QString number = QString::fromStdString(challan.docNumber);

    std::vector<PdfTable::Row> meta{PdfCells::metaRow("Challan No:", number, page.family()),
                                    PdfCells::metaRow("Challan Date:", PdfLoaders::formatDate(challan.docDate), page.family())};
    if (ewaybill) {
        for (auto& row : EwayBillRows::build(*ewaybill, page.family(), config.formatter())) meta.push_back(std::move(row));
    }

    ItemsTableContent itemsContent;
    // The lines and items are handed over by address, so both must stay alive and unchanged until
    // ItemsTable::build has returned.
    itemsContent.lines = &input.lines;
    itemsContent.items = &items;
    itemsContent.itemCode = true;
    itemsContent.registered = registered;
    itemsContent.batch = batch;
    itemsContent.expiry = expiry;
    itemsContent.showPrice = showPrice;
    itemsContent.discount = challan.discountPaise > 0;
    itemsContent.taxBreakdown = showTax;
    itemsContent.interState = input.interState;

    ClassicSections sections;
    sections.title = "Delivery Challan";
    sections.header = page.headerBlock(config.getBool("dc_show_logo"), meta, 2, 1.2);
    sections.parties = page.partyBlocks(challanPdfParty(input, true, page), challanPdfParty(input, false, page));
    sections.items = ItemsTable::build(itemsContent, page);
    // With prices hidden sections.totals stays null, and write then leaves out the block.
    if (showPrice) {
        TotalsContent totals;
        totals.figures = DocFigures::of(challan);
        totals.lines = &input.lines;
        totals.bankArea = false;
        // True only for a registered company without a discount: a discount of 500 paise makes it
        // false, while taxableAfterDiscount stays true.
        totals.firstRowTaxable = registered && challan.discountPaise <= 0;
        totals.taxableAfterDiscount = registered;
        totals.taxRows = registered;
        totals.taxBreakdown = showTax;
        totals.cessApplicable = config.getBool("tax_cess_isApplicable");
        totals.interState = input.interState;
        totals.showRoundOff = false;
        totals.ruleRow = true;
        sections.totals = TotalsBlock::build(totals, page);
    }
    sections.terms = page.termsStrip(QString::fromStdString(config.getValue("dc_terms")), config.getBool("dc_signature"));
    sections.footer = page.footerLine(QString::fromStdString(config.getValue("dc_notes")));
    return page.write(sections, "Delivery Challan " + number);
}

}  // namespace qv
