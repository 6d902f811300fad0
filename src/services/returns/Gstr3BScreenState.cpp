/*
 * Computes the summary return and lays its sections out as cards, one per section from 3.1 to 6.
 * The figures arrive finished in `result_`, with floors and set-off already applied, so this code
 * only labels and formats them. `cards` returns an empty list before a computation;
 * `exportWorkbook` needs one to have succeeded.
 */
#include "services/returns/Gstr3BScreenState.h"

#include "services/returns/Gstr3BComputation.h"
#include "services/returns/ReturnWorkbooks.h"

namespace qv {

// The chosen days may span several months; the computation sets each month off in turn, and
// section 6 then shows sums over them.
void Gstr3BScreenState::compute(const std::string& fyId) {
    result_ = Gstr3BComputation::compute(company(), {company().companyId, fyId, period().fromMs(), period().toMs()});
}

// Expands each pair into five rows, prefixing the label so that rows of different groups stay
// distinct within one card: "Net" becomes "Net IGST", "Net CGST", "Net SGST", "Net Cess" and "Net
// Total".
ReturnCard Gstr3BScreenState::heads(const std::string& title,
                                    const std::vector<std::pair<std::string, TaxHeads>>& rows) const {
    ReturnCard card{title, {}};
    for (const auto& [label, tax] : rows) {
        card.rows.push_back({label + " IGST", money(tax.igst)});
        card.rows.push_back({label + " CGST", money(tax.cgst)});
        card.rows.push_back({label + " SGST", money(tax.sgst)});
        card.rows.push_back({label + " Cess", money(tax.cess)});
        card.rows.push_back({label + " Total", money(tax.total())});
    }
    return card;
}

std::vector<ReturnCard> Gstr3BScreenState::cards() const {
    if (!result_) return {};
    const Gstr3BResult& r = *result_;
    // Figures that notes took below zero are already 0 here; the result's `problems` names them.
    const TaxFigures& out = r.taxableOutward;
    ReturnCard outward{"3.1 Outward Supplies",
                       {{"Taxable Value", money(out.taxable)},
                        {"IGST", money(out.igst)},
                        {"CGST", money(out.cgst)},
                        {"SGST", money(out.sgst)},
                        {"Cess", money(out.cess)},
                        {"Zero Rated Taxable Value", money(r.zeroRatedOutward.taxable)},
                        {"Zero Rated IGST", money(r.zeroRatedOutward.igst)},
                        {"Zero Rated Cess", money(r.zeroRatedOutward.cess)},
                        {"Nil Rated / Exempt", money(r.nilExempt)},
                        {"Non GST", money(r.nonGst)}}};
    ReturnCard interState{"3.2 Inter-State (Info)", {}};
    // Two rows for each place of supply, and none when the list is empty. Places whose value or
    // IGST netted below zero were removed by the computation, so the rows may add up to more than
    // the net of all places.
    for (const InterStateSupply& supply : r.interStateUnregistered) {
        interState.rows.push_back({supply.placeOfSupply + " Unregistered Taxable", money(supply.unregistered)});
        interState.rows.push_back({supply.placeOfSupply + " IGST", money(supply.igst)});
    }
    // In section 6, "ITC Utilised" goes by the head of the tax paid and "Credit Used" by the head
    // of the credit spent. IGST credit of 100 set against CGST thus appears as 100 under "ITC
    // Utilised CGST" and as 100 under "Credit Used IGST".
    return {outward,
            interState,
            heads("4 Input Tax Credit", {{"Eligible", r.eligibleItc}, {"Reversed", r.reversedItc}, {"Net", r.netItc}}),
            {"5 Inward (Nil / Exempt)", {{"Inward Nil Rated", money(r.nilRatedInward)}}},
            heads("6 Payment of Tax",
                  {{"Tax Payable", r.taxPayable},
                   {"Credit Brought Forward", r.creditBroughtForward},
                   {"ITC Utilised", r.itcUtilised},
                   {"Credit Used", r.creditUsed},
                   {"Credit Carried Forward", r.creditCarriedForward},
                   {"Negative Liability Brought Forward", r.negativeLiabilityBroughtForward},
                   {"Negative Liability Used", r.negativeLiabilityUsed},
                   {"Negative Liability Carried Forward", r.negativeLiabilityCarriedForward},
                   {"Cash Payable", r.cashPayable}})};
}

std::filesystem::path Gstr3BScreenState::exportWorkbook(const std::filesystem::path& folder,
                                                        const ReturnSheets::Progress& progress) const {
    return ReturnWorkbooks::writeGstr3B(folder, *result_, progress);
}

}  // namespace qv
