#include "services/returns/Gstr9ScreenState.h"

#include "services/returns/Gstr9Computation.h"
#include "services/returns/ReturnWorkbooks.h"

namespace qv {

void Gstr9ScreenState::compute(const std::string& fyId) { result_ = Gstr9Computation::compute(company(), year(), fyId); }

std::vector<ReturnCard> Gstr9ScreenState::cards() const {
    if (!result_) return {};
    const Gstr9Result& r = *result_;
    auto figures = [&](const std::string& title, const TaxFigures& f, std::int64_t nil) {
        return ReturnCard{title,
                          {{"Taxable Value", money(f.taxable)},
                           {"IGST", money(f.igst)},
                           {"CGST", money(f.cgst)},
                           {"SGST", money(f.sgst)},
                           {"Cess", money(f.cess)},
                           {"Nil / Exempt / Non GST", money(nil)}}};
    };
    auto heads = [&](const std::string& title, const TaxHeads& t) {
        return ReturnCard{title,
                          {{"IGST", money(t.igst)},
                           {"CGST", money(t.cgst)},
                           {"SGST", money(t.sgst)},
                           {"Cess", money(t.cess)},
                           {"Total", money(t.total())}}};
    };
    ReturnCard partV{"Part V Previous Year",
                     {{"Supplies Taxable", money(r.partV.previousFySupplies.taxable)},
                      {"Supplies Tax", money(r.partV.previousFySupplies.tax())},
                      {"Credit Notes Taxable", money(r.partV.previousFyCreditNotes.taxable)},
                      {"Credit Notes Tax", money(r.partV.previousFyCreditNotes.tax())}}};
    ReturnCard partVI{"Part VI HSN Summary", {}};
    for (const HsnEntry& entry : r.partVI) {
        partVI.rows.push_back({entry.hsn + " (" + entry.quantity.toString() + " " + entry.unit + ")",
                               money(entry.figures.taxable)});
    }
    return {{"Part I Taxpayer",
             {{"Financial Year", r.partI.financialYear},
              {"GSTIN", r.partI.gstin.value_or("-")},
              {"Legal Name", r.partI.legalName},
              {"Trade Name", r.partI.tradeName},
              {"State", r.partI.state.value_or("-")}}},
            figures("Part II Outward Supplies", r.partII, r.nilExemptNonGst),
            heads("Part III ITC Availed", r.partIII),
            heads("Part IV Tax Payable", r.partIV),
            partV,
            partVI};
}

std::filesystem::path Gstr9ScreenState::exportWorkbook(const std::filesystem::path& folder,
                                                       const ReturnSheets::Progress& progress) const {
    return ReturnWorkbooks::writeGstr9(folder, *result_, progress);
}

}  // namespace qv
