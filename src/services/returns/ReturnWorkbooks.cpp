/*
 * Turns computed return results into .xlsx files, one function per return. Each function builds
 * the file name from the result's period, gives ReturnSheets a row total for the progress, then
 * opens the sheets in order and fills each before the next. Cells are matched to headers by
 * position alone, so a column added to a header needs a cell at the same place in the rows, and
 * the small row helpers are tied to the headers of the sheets that use them. The path is returned
 * only after finish(); an exception on the way leaves before that.
 */
#include "services/returns/ReturnWorkbooks.h"

#include "base/LocalTime.h"
#include "services/returns/ReturnPeriods.h"

#include <cstdlib>

namespace qv {

namespace {

using S = ReturnSheets;

// April 2025 with prefix "GSTR1_" gives "GSTR1_2025-04-01_to_2025-04-30.xlsx". The name depends on
// the period alone, so a second export of the same period into the same folder has the same path.
std::string periodName(const char* prefix, const ReturnPeriod& period) {
    return std::string(prefix) + S::fileDate(period.fromMs) + "_to_" + S::fileDate(period.toMs) + ".xlsx";
}

// Signed, because ReturnSheets counts its rows in std::int64_t.
std::int64_t sizeOf(const std::vector<ReturnDocument>& docs) { return static_cast<std::int64_t>(docs.size()); }

// Document rows of the outward tables: the taxable value keeps its sign, tax and total are
// written without it, so a credit note reads as a negative value with a positive tax.
void outwardDocs(S& sheets, const std::vector<ReturnDocument>& docs) {
    for (const ReturnDocument& doc : docs) {
        sheets.row({S::text(doc.docNumber), S::text(ReturnPeriods::documentDate(doc.docDate)), S::text(doc.partyName),
                    S::rupees(doc.taxable()), S::rupees(std::llabs(doc.tax())), S::rupees(std::llabs(doc.invoiceValue()))});
    }
}

// Rows of the two note sheets. The signs follow outwardDocs: a note of -1000 taxable, -180 tax and
// -1180 in all is written as -1000, 180 and 1180.
void noteDocs(S& sheets, const std::vector<ReturnDocument>& docs, bool withGstin) {
    for (const ReturnDocument& doc : docs) {
        std::vector<XlsxCell> cells;
        // CDNR has a leading GSTIN column and CDNUR has none; withGstin must agree with the header
        // of the open sheet, or every cell shifts by one column.
        if (withGstin) cells.push_back(S::text(doc.partyGstin.value_or("")));
        // The empty text fills the "Original Invoice" column and keeps the amounts under their own
        // headers. The elements of a braced list are const, so the loop takes each cell by value
        // to be able to move it on.
        for (XlsxCell cell : {S::text(doc.docNumber), S::text(ReturnPeriods::documentDate(doc.docDate)),
                              S::text(doc.partyName), S::text(""), S::rupees(doc.taxable()),
                              S::rupees(std::llabs(doc.tax())), S::rupees(std::llabs(doc.invoiceValue()))}) {
            cells.push_back(std::move(cell));
        }
        sheets.row(cells);
    }
}

// Six cells in the order of headsHeader in writeGstr3B. The total is added up from the four heads
// here, with the overflow check of TaxHeads::total().
void taxRow(S& sheets, const std::string& label, const TaxHeads& heads) {
    sheets.row({S::text(label), S::rupees(heads.igst), S::rupees(heads.cgst), S::rupees(heads.sgst),
                S::rupees(heads.cess), S::rupees(heads.total())});
}

void valueRow(S& sheets, const std::string& label, std::int64_t paise) { sheets.row({S::text(label), S::rupees(paise)}); }

// Writes five rows, one per figure and no total. The prefix keeps labels apart when one sheet
// takes two sets of figures, as Part V of the annual return does.
void figuresRows(S& sheets, const std::string& prefix, const TaxFigures& figures) {
    valueRow(sheets, prefix + "Taxable Value", figures.taxable);
    valueRow(sheets, prefix + "IGST", figures.igst);
    valueRow(sheets, prefix + "CGST", figures.cgst);
    valueRow(sheets, prefix + "SGST", figures.sgst);
    valueRow(sheets, prefix + "Cess", figures.cess);
}

// Also five rows, but with a total in place of the taxable value, which TaxHeads does not hold.
void headsRows(S& sheets, const std::string& prefix, const TaxHeads& heads) {
    valueRow(sheets, prefix + "IGST", heads.igst);
    valueRow(sheets, prefix + "CGST", heads.cgst);
    valueRow(sheets, prefix + "SGST", heads.sgst);
    valueRow(sheets, prefix + "Cess", heads.cess);
    valueRow(sheets, prefix + "Total", heads.total());
}

}  // namespace

std::string ReturnWorkbooks::gstr1FileName(const Gstr1Result& result) { return periodName("GSTR1_", result.period); }
std::string ReturnWorkbooks::gstr2FileName(const Gstr2Result& result) { return periodName("GSTR2_", result.period); }
std::string ReturnWorkbooks::gstr3BFileName(const Gstr3BResult& result) {
    return periodName("GSTR-3B_", result.period);
}
// Named by financial year instead of by dates. tm_year counts from 1900, so a period starting in
// April 2025 has 125 there and gives "GSTR9_FY_2025-2026.xlsx".
std::string ReturnWorkbooks::gstr9FileName(const Gstr9Result& result) {
    const int year = LocalTime::fields(result.period.fromMs).tm_year + 1900;
    return "GSTR9_FY_" + std::to_string(year) + "-" + std::to_string(year + 1) + ".xlsx";
}

std::filesystem::path ReturnWorkbooks::writeGstr1(const std::filesystem::path& folder, const Gstr1Result& result,
                                                  const ReturnSheets::Progress& progress) {
    const auto path = folder / gstr1FileName(result);
    // Data rows only, as ReturnSheets does not count headers. Of the 14 fixed rows, Summary takes
    // 6 and DocSummary 4, which leaves 4 for NilRated; a row added to Summary or DocSummary has to
    // be added here too, so that the last progress call falls on the last row.
    const std::int64_t rows = 10 + sizeOf(result.b2b) + sizeOf(result.b2cl) + sizeOf(result.b2cs) +
                              sizeOf(result.cdnr) + sizeOf(result.cdnur) + sizeOf(result.exports) + 4 +
                              static_cast<std::int64_t>(result.hsn.size());
    S sheets(path, rows, progress);
    sheets.sheet("Summary", {"Metric", "Value"});
    sheets.row({S::text("Period From"), S::text(ReturnPeriods::isoDateTime(result.period.fromMs))});
    sheets.row({S::text("Period To"), S::text(ReturnPeriods::isoDateTime(result.period.toMs))});
    // Number cells hold a double, which is exact for counts up to 2^53.
    sheets.row({S::text("Total Documents"), S::number(static_cast<double>(result.summary.totalDocuments))});
    valueRow(sheets, "Total Taxable Value", result.summary.totalTaxable);
    valueRow(sheets, "Total Tax", result.summary.totalTax);
    valueRow(sheets, "Total Value", result.summary.totalAmount);

    sheets.sheet("B2B", {"GSTIN", "Customer", "Doc No", "Date", "Taxable Amount", "Tax", "Invoice Value"});
    // All three amounts keep their sign on this sheet, unlike the tables written by outwardDocs
    // and noteDocs. A document without a GSTIN gets an empty cell, so the other columns stay in
    // place.
    for (const ReturnDocument& doc : result.b2b) {
        sheets.row({S::text(doc.partyGstin.value_or("")), S::text(doc.partyName), S::text(doc.docNumber),
                    S::text(ReturnPeriods::documentDate(doc.docDate)), S::rupees(doc.taxable()), S::rupees(doc.tax()),
                    S::rupees(doc.invoiceValue())});
    }
    // Shared by the three sheets that outwardDocs fills; its six columns are the six cells of that
    // helper.
    const std::vector<std::string> outwardHeader = {"Doc No", "Date", "Customer", "Taxable Amount", "Tax",
                                                    "Total Amount"};
    sheets.sheet("B2CL", outwardHeader);
    outwardDocs(sheets, result.b2cl);
    sheets.sheet("B2CS", outwardHeader);
    outwardDocs(sheets, result.b2cs);
    sheets.sheet("CDNR", {"GSTIN", "Doc No", "Date", "Customer", "Original Invoice", "Taxable Amount", "Tax",
                          "Total Amount"});
    noteDocs(sheets, result.cdnr, true);
    sheets.sheet("CDNUR", {"Doc No", "Date", "Customer", "Original Invoice", "Taxable Amount", "Tax", "Total Amount"});
    noteDocs(sheets, result.cdnur, false);
    sheets.sheet("Exports", outwardHeader);
    outwardDocs(sheets, result.exports);
    // The return keeps nil-rated, exempt and non-GST supplies as totals per kind of supply.
    sheets.sheet("NilRated", {"Supply Type", "Nil Rated", "Exempt", "Non GST"});
    for (const NilBucket& bucket : result.nilRated()) {
        sheets.row({S::text(bucket.supplyType), S::rupees(bucket.nil), S::rupees(bucket.exempt),
                    S::rupees(bucket.nonGst)});
    }
    sheets.sheet("HSN", {"HSN/SAC", "Desc", "UQC", "Qty", "Taxable Amount", "IGST", "CGST", "SGST", "Cess"});
    // One row per HSN entry. The amounts are written without their sign, the quantity as it
    // stands, and the description column is left empty.
    for (const HsnEntry& entry : result.hsn) {
        const TaxFigures& sums = entry.figures;
        sheets.row({S::text(entry.hsn), S::text(""), S::text(entry.unit), S::number(entry.quantity.toDouble()),
                    S::rupees(std::llabs(sums.taxable)), S::rupees(std::llabs(sums.igst)),
                    S::rupees(std::llabs(sums.cgst)), S::rupees(std::llabs(sums.sgst)), S::rupees(std::llabs(sums.cess))});
    }
    sheets.sheet("DocSummary", {"Type", "Count"});
    const Gstr1Result::DocSummary& counts = result.docSummary;
    // The vector type is spelled out because nested braces alone give the loop no element type to
    // deduce. Net Issued is worked out by netIssued() and not stored with the other counts.
    for (const auto& [label, count] : std::vector<std::pair<const char*, std::int64_t>>{
             {"Invoices Issued", counts.invoicesIssued}, {"Credit Notes", counts.creditNotes},
             {"Debit Notes", counts.debitNotes}, {"Net Issued", counts.netIssued()}}) {
        sheets.row({S::text(label), S::number(static_cast<double>(count))});
    }
    sheets.finish();
    return path;
}

std::filesystem::path ReturnWorkbooks::writeGstr2(const std::filesystem::path& folder, const Gstr2Result& result,
                                                  const ReturnSheets::Progress& progress) {
    const auto path = folder / gstr2FileName(result);
    // The 8 are the Summary rows: purchase value, five figures, total and reversed ITC. The 5 at
    // the end are the rows of ITC Summary. IMPG and IMPS have headers only and add nothing.
    const std::int64_t rows = 8 + sizeOf(result.b2b) + sizeOf(result.b2bur) + sizeOf(result.cdn) +
                              static_cast<std::int64_t>(result.hsn.size()) + 5;
    S sheets(path, rows, progress);
    sheets.sheet("Summary", {"Metric", "Value"});
    valueRow(sheets, "Purchase Value", result.summary.purchaseValue);
    // The empty prefix leaves the plain labels, "Taxable Value" to "Cess".
    figuresRows(sheets, "", result.summary.figures);
    valueRow(sheets, "Total ITC", result.summary.totalItc());
    valueRow(sheets, "Reversed ITC", result.summary.reversedItc);
    sheets.sheet("B2B", {"GSTIN", "Supplier", "Doc No", "Date", "Taxable Amount", "Tax", "Total"});
    for (const ReturnDocument& doc : result.b2b) {
        sheets.row({S::text(doc.partyGstin.value_or("")), S::text(doc.partyName), S::text(doc.docNumber),
                    S::text(ReturnPeriods::documentDate(doc.docDate)), S::rupees(doc.taxable()), S::rupees(doc.tax()),
                    S::rupees(doc.invoiceValue())});
    }
    sheets.sheet("B2BUR", {"Supplier", "Doc No", "Date", "Taxable Amount", "Tax", "Total"});
    // The columns of B2B without the GSTIN.
    for (const ReturnDocument& doc : result.b2bur) {
        sheets.row({S::text(doc.partyName), S::text(doc.docNumber), S::text(ReturnPeriods::documentDate(doc.docDate)),
                    S::rupees(doc.taxable()), S::rupees(doc.tax()), S::rupees(doc.invoiceValue())});
    }
    // The books hold no imports; the sheets are kept so the workbook has the return's shape.
    sheets.sheet("IMPG", {"Doc No", "Date", "Supplier", "Taxable Amount", "IGST"});
    sheets.sheet("IMPS", {"Doc No", "Date", "Supplier", "Taxable Amount", "IGST"});
    sheets.sheet("CDN", {"Type", "Doc No", "Date", "Place Of Supply", "Supplier", "Taxable Amount", "Tax", "Total"});
    // Credit and debit notes share this sheet, told apart by the Type column. Amounts keep their
    // sign, which the note sheets of GSTR-1 drop for tax and total.
    for (const ReturnDocument& doc : result.cdn) {
        sheets.row({S::text(doc.docType), S::text(doc.docNumber), S::text(ReturnPeriods::documentDate(doc.docDate)),
                    S::text(doc.placeOfSupplyText()), S::text(doc.partyName), S::rupees(doc.taxable()),
                    S::rupees(doc.tax()), S::rupees(doc.invoiceValue())});
    }
    sheets.sheet("HSN", {"HSN", "Description", "UQC", "Qty", "Taxable Amount", "Tax"});
    for (const HsnEntry& entry : result.hsn) {
        // Only the sum of the four heads is shown, where the HSN sheet of GSTR-1 gives each head a
        // column. Signs are kept.
        sheets.row({S::text(entry.hsn), S::text(""), S::text(entry.unit), S::number(entry.quantity.toDouble()),
                    S::rupees(entry.figures.taxable), S::rupees(entry.figures.tax())});
    }
    sheets.sheet("ITC Summary", {"Tax Type", "Amount"});
    // The same figures as on the Summary sheet, without the taxable value. TOTAL is the checked
    // sum of the four heads above it.
    const TaxFigures& itc = result.summary.figures;
    for (const auto& [label, paise] : std::vector<std::pair<const char*, std::int64_t>>{
             {"IGST", itc.igst}, {"CGST", itc.cgst}, {"SGST", itc.sgst}, {"CESS", itc.cess}, {"TOTAL", itc.tax()}}) {
        valueRow(sheets, label, paise);
    }
    sheets.finish();
    return path;
}

std::filesystem::path ReturnWorkbooks::writeGstr3B(const std::filesystem::path& folder, const Gstr3BResult& result,
                                                   const ReturnSheets::Progress& progress) {
    const auto path = folder / gstr3BFileName(result);
    // The 17 fixed rows are 4 on sheet 3.1, 3 on sheet 4, 1 on sheet 5 and 9 on sheet 6; sheet 3.2
    // adds one per place of supply.
    S sheets(path, 17 + static_cast<std::int64_t>(result.interStateUnregistered.size()), progress);
    sheets.sheet("3.1", {"Type", "Taxable Value", "IGST", "CGST", "SGST", "Cess"});
    const TaxFigures& out = result.taxableOutward;
    sheets.row({S::text("Taxable Outward"), S::rupees(out.taxable), S::rupees(out.igst), S::rupees(out.cgst),
                S::rupees(out.sgst), S::rupees(out.cess)});
    const TaxFigures& zero = result.zeroRatedOutward;
    sheets.row({S::text("Zero Rated Outward"), S::rupees(zero.taxable), S::rupees(zero.igst), S::rupees(zero.cgst),
                S::rupees(zero.sgst), S::rupees(zero.cess)});
    // The first entry names its pair type so that the type of the braced list can be deduced; the
    // second follows it. These supplies have a value but no tax, so the tax columns get the number
    // 0 and not a blank.
    for (const auto& [label, value] : {std::pair<const char*, std::int64_t>{"Nil Rated / Exempt", result.nilExempt},
                                       {"Non GST", result.nonGst}}) {
        sheets.row({S::text(label), S::rupees(value), S::number(0), S::number(0), S::number(0), S::number(0)});
    }
    sheets.sheet("3.2", {"Place Of Supply", "Unregistered Taxable", "Composition", "UIN", "IGST"});
    // With no such supplies the sheet still appears, with its header alone.
    for (const InterStateSupply& supply : result.interStateUnregistered) {
        sheets.row({S::text(supply.placeOfSupply), S::rupees(supply.unregistered), S::rupees(supply.composition),
                    S::rupees(supply.uin), S::rupees(supply.igst)});
    }
    const std::vector<std::string> headsHeader = {"Type", "IGST", "CGST", "SGST", "Cess", "Total"};
    sheets.sheet("4", headsHeader);
    // Net ITC is taken from the result and not subtracted here, so the three rows agree only as
    // far as the computation made them agree.
    taxRow(sheets, "Eligible ITC", result.eligibleItc);
    taxRow(sheets, "Reversed ITC", result.reversedItc);
    taxRow(sheets, "Net ITC", result.netItc);
    sheets.sheet("5", {"Type", "Value"});
    valueRow(sheets, "Inward Nil Rated", result.nilRatedInward);
    sheets.sheet("6", headsHeader);
    // The nine rows come ready from the result; only the Total column is added up here. The order
    // goes from the tax payable through the credit and the negative liability to the cash left to
    // pay.
    taxRow(sheets, "Tax Payable", result.taxPayable);
    taxRow(sheets, "Credit Brought Forward", result.creditBroughtForward);
    taxRow(sheets, "ITC Utilised", result.itcUtilised);
    taxRow(sheets, "Credit Used", result.creditUsed);
    taxRow(sheets, "Credit Carried Forward", result.creditCarriedForward);
    taxRow(sheets, "Negative Liability Brought Forward", result.negativeLiabilityBroughtForward);
    taxRow(sheets, "Negative Liability Used", result.negativeLiabilityUsed);
    taxRow(sheets, "Negative Liability Carried Forward", result.negativeLiabilityCarriedForward);
    taxRow(sheets, "Cash Payable", result.cashPayable);
    sheets.finish();
    return path;
}

std::filesystem::path ReturnWorkbooks::writeGstr9(const std::filesystem::path& folder, const Gstr9Result& result,
                                                  const ReturnSheets::Progress& progress) {
    const auto path = folder / gstr9FileName(result);
    S sheets(path, 37 + 6 * static_cast<std::int64_t>(result.partVI.size()), progress);
    const std::vector<std::string> header = {"Particulars", "Value"};
    sheets.sheet("Part I", header);
    // The values are text, so GSTIN and state, which may be absent, become empty cells and their
    // rows stay.
    for (const auto& [label, value] : std::vector<std::pair<const char*, std::string>>{
             {"Financial Year", result.partI.financialYear}, {"GSTIN", result.partI.gstin.value_or("")},
             {"Legal Name", result.partI.legalName}, {"Trade Name", result.partI.tradeName},
             {"State", result.partI.state.value_or("")}}) {
        sheets.row({S::text(label), S::text(value)});
    }
    sheets.sheet("Part II", header);
    figuresRows(sheets, "Outward > ", result.partII);
    // One combined figure, where sheet 3.1 of the GSTR-3B workbook has a separate row for non-GST
    // supplies.
    valueRow(sheets, "Nil / Exempt / Non GST", result.nilExemptNonGst);
    sheets.sheet("Part III", header);
    headsRows(sheets, "ITC Availed > ", result.partIII);
    sheets.sheet("Part IV", header);
    headsRows(sheets, "Tax Payable > ", result.partIV);
    sheets.sheet("Part V", header);
    // A text row ahead of the amounts, telling the reader of the sheet which documents they cover.
    sheets.row({S::text("Holds"), S::text("This year's invoices amended in the next year's returns (notes to 30 November)")});
    // Both calls write the same five names, so the prefix is what tells "Credit Notes Declared
    // Next Year > IGST" from the debit notes' row.
    figuresRows(sheets, "Credit Notes Declared Next Year > ", result.partV.creditNotes);
    figuresRows(sheets, "Debit Notes Declared Next Year > ", result.partV.debitNotes);
    valueRow(sheets, "ITC Reversed Next Year", result.partV.itcReversed);
    valueRow(sheets, "ITC Availed Next Year", result.partV.itcAvailed);
    valueRow(sheets, "Differential Tax Paid", result.partV.differentialTaxPaid);
    sheets.sheet("Part VI", {"HSN", "UQC", "Qty", "Taxable Value", "IGST", "CGST", "SGST", "Cess"});
    // This sheet has eight columns of its own instead of the shared two. Amounts keep their sign
    // here, unlike on the HSN sheet of GSTR-1.
    for (const HsnEntry& entry : result.partVI) {
        const TaxFigures& sums = entry.figures;
        sheets.row({S::text(entry.hsn), S::text(entry.unit), S::number(entry.quantity.toDouble()),
                    S::rupees(sums.taxable), S::rupees(sums.igst), S::rupees(sums.cgst), S::rupees(sums.sgst),
                    S::rupees(sums.cess)});
    }
    sheets.finish();
    return path;
}

}  // namespace qv
