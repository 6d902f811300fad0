/*
 * Turns a computed GSTR-1 into summary cards, a workbook and the portal's JSON. `compute` fills
 * `result_` and the other methods only read it, so all of these describe the same computation
 * until the next one replaces it. `cards` answers with an empty list while there is no result; the
 * workbook and JSON methods dereference `result_` at once, so they need a computed result first.
 */
#include "services/returns/Gstr1ScreenState.h"

#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr1PortalJson.h"
#include "services/returns/ReturnWorkbooks.h"

namespace qv {

namespace {

// An empty table gives zero figures, so its card still appears with a count of 0.
TaxFigures totalOf(const std::vector<ReturnDocument>& docs) {
    TaxFigures sum;
    for (const ReturnDocument& doc : docs) sum.add(doc);
    return sum;
}

}  // namespace

// The assignment runs only once the computation has returned, so a throw leaves `result_` as it
// was when this method began.
void Gstr1ScreenState::compute(const std::string& fyId) {
    result_ = Gstr1Computation::compute(company(), {company().companyId, fyId, period().fromMs(), period().toMs()});
}

std::vector<ReturnCard> Gstr1ScreenState::cards() const {
    if (!result_) return {};
    const Gstr1Result& r = *result_;
    auto count = [](std::size_t n) { return std::to_string(n); };
    std::vector<ReturnCard> out = {
        {"Summary",
         {{"Total Documents", std::to_string(r.summary.totalDocuments)},
          {"Total Taxable Amount", money(r.summary.totalTaxable)},
          {"Total Tax Amount", money(r.summary.totalTax)},
          {"Total Amount", money(r.summary.totalAmount)}}}};
    // Holds pointers into `result_`, which spares copying the document lists; the order here is
    // the order of the cards.
    const std::vector<std::pair<const char*, const std::vector<ReturnDocument>*>> tables = {
        {"B2B (Registered)", &r.b2b},          {"B2CL (High value unregistered)", &r.b2cl},
        {"B2CS (Small unregistered)", &r.b2cs}, {"CDNR (Reg)", &r.cdnr},
        {"CDNUR (Unreg)", &r.cdnur},            {"Exports", &r.exports}};
    for (const auto& [title, docs] : tables) {
        const TaxFigures total = totalOf(*docs);
        out.push_back({title,
                       {{"Count", count(docs->size())},
                        {"Taxable Amount", money(total.taxable)},
                        {"Tax Amount", money(total.tax())}}});
    }
    // Counts buckets with something in them, not documents: amounts in INTRAB2B and INTERB2C alone
    // give a count of 2 and two rows.
    ReturnCard nil{"Nil Rated", {{"Count", count(r.nilRated().size())}}};
    for (const NilBucket& bucket : r.nilRated()) nil.rows.push_back({bucket.supplyType, money(bucket.total())});
    out.push_back(nil);
    out.push_back({"HSN Summary", {{"Count", count(r.hsn.size())}}});
    // Cancelled invoices have their own row and are not taken off the net: 10 invoices, 2 credit
    // notes and 1 debit note show 13 whatever the cancelled count.
    out.push_back({"Document Summary",
                   {{"Invoices Issued", std::to_string(r.docSummary.invoicesIssued)},
                    {"Invoices Cancelled", std::to_string(r.docSummary.cancelledInvoices)},
                    {"Credit Notes", std::to_string(r.docSummary.creditNotes)},
                    {"Debit Notes", std::to_string(r.docSummary.debitNotes)},
                    {"Net Issued", std::to_string(r.docSummary.netIssued())}}});
    return out;
}

std::filesystem::path Gstr1ScreenState::exportWorkbook(const std::filesystem::path& folder,
                                                       const ReturnSheets::Progress& progress) const {
    return ReturnWorkbooks::writeGstr1(folder, *result_, progress);
}

std::string Gstr1ScreenState::portalJson() const { return Gstr1PortalJson::text(*result_, company()); }

std::string Gstr1ScreenState::portalJsonFileName() const { return Gstr1PortalJson::fileName(*result_, company()); }

}  // namespace qv
