/*
 * Computes the purchase return for the chosen days and presents it as cards or a workbook.
 * `compute` sets `result_`; `cards` gives an empty list without it, while `exportWorkbook`
 * dereferences it and so must follow a computation.
 */
#include "services/returns/Gstr2ScreenState.h"

#include "services/returns/Gstr2Computation.h"
#include "services/returns/ReturnWorkbooks.h"

namespace qv {

void Gstr2ScreenState::compute(const std::string& fyId) {
    result_ = Gstr2Computation::compute({company().companyId, fyId, period().fromMs(), period().toMs()});
}

// The company is checked first, so its message wins when both checks fail. Equal ends pass, since
// only a start later than the end is refused.
std::string Gstr2ScreenState::refusal() const {
    if (company().companyId.empty()) return "Select company";
    if (period().fromMs() > period().toMs()) return "From date cannot be after To date";
    return {};
}

// Total ITC is already net of reversals: 500 gained and 80 taken back show 420, with 80 in the
// Reversed ITC row, which must not be subtracted again.
std::vector<ReturnCard> Gstr2ScreenState::cards() const {
    if (!result_) return {};
    const Gstr2Result& r = *result_;
    const TaxFigures& f = r.summary.figures;
    return {{"Summary",
             {{"Purchase Value", money(r.summary.purchaseValue)},
              {"Taxable Value", money(f.taxable)},
              {"IGST", money(f.igst)},
              {"CGST", money(f.cgst)},
              {"SGST", money(f.sgst)},
              {"Cess", money(f.cess)},
              {"Total ITC", money(r.summary.totalItc())},
              {"Reversed ITC", money(r.summary.reversedItc)}}},
            {"B2B Purchases", {{"Count", std::to_string(r.b2b.size())}}},
            {"B2BUR Purchases", {{"Count", std::to_string(r.b2bur.size())}}},
            {"Credit / Debit Notes", {{"Count", std::to_string(r.cdn.size())}}},
            {"HSN Summary", {{"Count", std::to_string(r.hsn.size())}}}};
}

std::filesystem::path Gstr2ScreenState::exportWorkbook(const std::filesystem::path& folder,
                                                       const ReturnSheets::Progress& progress) const {
    return ReturnWorkbooks::writeGstr2(folder, *result_, progress);
}

}  // namespace qv
