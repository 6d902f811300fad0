/*
 * Holds the annual return for its screen and turns it into display text. compute() fills result_,
 * parts() shapes that result into a tree of keyed rupee texts, and cards() flattens the same tree
 * into rows of label and value. The workbook is written from result_ itself, so a change made only
 * in parts() shows on the cards but not in the export. Without a result, parts() and cards() give
 * empty lists.
 */
#include "services/returns/Gstr9ScreenState.h"

#include "domain/CommonUtil.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/ReturnWorkbooks.h"

namespace qv {

// The assignment happens only after the computation returns, so one that throws leaves the
// previous result in place.
void Gstr9ScreenState::compute(const std::string& fyId) { result_ = Gstr9Computation::compute(company(), year(), fyId); }

namespace {

// Figures stay whole paise up to this point; a leaf holds text, so no sums can be taken from the
// tree.
ReturnTree annualRupees(const char* key, std::int64_t paise) { return ReturnTree::leaf(key, CommonUtil::paiseToRupees(paise)); }

// The total is worked out here from the heads, as TaxHeads is asked for it on each call.
std::vector<ReturnTree> annualHeads(const TaxHeads& t) {
    return {annualRupees("igst", t.igst), annualRupees("cgst", t.cgst), annualRupees("sgst", t.sgst), annualRupees("cess", t.cess),
            annualRupees("total", t.total())};
}

ReturnTree amendments(const char* key, const TaxFigures& f) {
    return ReturnTree::group(key, {annualRupees("taxable", f.taxable), annualRupees("igst", f.igst), annualRupees("cgst", f.cgst),
                                   annualRupees("sgst", f.sgst)});
}

}  // namespace

std::vector<std::pair<std::string, ReturnTree>> Gstr9ScreenState::parts() const {
    if (!result_) return {};
    const Gstr9Result& r = *result_;
    const auto part = [](const char* key, std::vector<ReturnTree> entries) { return ReturnTree::group(key, std::move(entries)); };
    std::vector<ReturnTree> hsnRows;
    // Rows keep the order of partVI, so the entry for lines without a code, when there is one,
    // comes last with empty hsn and uqc texts.
    for (const HsnEntry& entry : r.partVI) {
        const TaxFigures& f = entry.figures;
        // The group has an empty key, which makes flattenPart add no step to the labels of its
        // figures.
        hsnRows.push_back(ReturnTree::group(
            "", {ReturnTree::leaf("hsn", entry.hsn), ReturnTree::leaf("uqc", entry.unit),
                 ReturnTree::leaf("qty", entry.quantity.toString()),
                 annualRupees("taxable", f.taxable), annualRupees("igst", f.igst), annualRupees("cgst", f.cgst), annualRupees("sgst", f.sgst),
                 annualRupees("cess", f.cess)}));
    }
    return {
        {"Part I \u2013 Basic Details",
         part("partI", {ReturnTree::leaf("financialYear", r.partI.financialYear),
                        ReturnTree::leaf("gstin", r.partI.gstin.value_or("")),
                        ReturnTree::leaf("legalName", r.partI.legalName),
                        ReturnTree::leaf("tradeName", r.partI.tradeName),
                        ReturnTree::leaf("state", r.partI.state.value_or(""))})},
        {"Part II \u2013 Outward Supplies",
         part("partII", {annualRupees("totalTaxable", r.partII.taxable), annualRupees("igst", r.partII.igst),
                         annualRupees("cgst", r.partII.cgst), annualRupees("sgst", r.partII.sgst), annualRupees("cess", r.partII.cess),
                         annualRupees("nilExemptNonGst", r.nilExemptNonGst)})},
        {"Part III \u2013 ITC Details", part("partIII", {ReturnTree::group("itcAvailed", annualHeads(r.partIII))})},
        {"Part IV \u2013 Tax Paid", part("partIV", annualHeads(r.partIV))},
        {"Part V \u2013 This Year's Invoices Amended Next Year (to 30 November)",
         part("partV", {amendments("creditNotesDeclaredNextYear", r.partV.creditNotes),
                        amendments("debitNotesDeclaredNextYear", r.partV.debitNotes),
                        annualRupees("itcReversedNextYear", r.partV.itcReversed),
                        annualRupees("itcAvailedNextYear", r.partV.itcAvailed),
                        annualRupees("differentialTaxPaid", r.partV.differentialTaxPaid)})},
        {"Part VI \u2013 HSN Summary", ReturnTree::list("hsnSummary", std::move(hsnRows))},
    };
}

namespace {

// Rows of label and value, each label the path of keys to its value.
void flattenPart(const ReturnTree& node, const std::string& prefix, ReturnCard& card) {
    // A value ends the recursion. In part III the igst leaf inside the itcAvailed group gets the
    // label "itcAvailed > igst".
    if (node.kind == ReturnTree::Kind::Value) {
        card.rows.push_back({prefix + node.key, node.value});
        return;
    }
    // Lists and nodes without a key pass the prefix on unchanged, so every HSN row repeats the
    // plain labels "hsn", "uqc", "qty" and so on.
    const std::string inner = node.key.empty() || node.kind == ReturnTree::Kind::List ? prefix : prefix + node.key + " > ";
    for (const ReturnTree& child : node.children) flattenPart(child, inner, card);
}

}  // namespace

std::vector<ReturnCard> Gstr9ScreenState::cards() const {
    std::vector<ReturnCard> cards;
    for (const auto& [title, tree] : parts()) {
        ReturnCard card{title, {}};
        // Starting from the children keeps the part's own key, such as "partIII", out of the
        // labels; the card's title already names the part.
        for (const ReturnTree& entry : tree.children) flattenPart(entry, "", card);
        cards.push_back(std::move(card));
    }
    return cards;
}

std::filesystem::path Gstr9ScreenState::exportWorkbook(const std::filesystem::path& folder,
                                                       const ReturnSheets::Progress& progress) const {
    // Requires a stored result: result_ is dereferenced without a check, so callers must see
    // hasResult() true first.
    return ReturnWorkbooks::writeGstr9(folder, *result_, progress);
}

}  // namespace qv
