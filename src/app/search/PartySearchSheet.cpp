/*
 * Looks up a company's parties for the shared search sheet, optionally limited to one party type,
 * and hands the picked one to a callback. Each query runs through runQuery into results_, whose
 * order matches the rows on show, so a row number is enough to find the party again. pick wraps
 * this in a modal bottom sheet and returns the choice.
 */
#include "app/search/PartySearchSheet.h"

#include "app/search/BottomSheet.h"
#include "db/masters/MasterSearch.h"
#include "domain/TextUtil.h"

namespace qv {

PartySearchSheet::PartySearchSheet(const Company& company, std::optional<std::string> partyType,
                                   OnSelected onSelected, QWidget* parent)
    : SearchSheet(Look{QStringLiteral("Select Party"), QStringLiteral("Search party..."),
                       {QStringLiteral("Party Name"), QStringLiteral("Mobile"), QStringLiteral("GSTIN")}, {3, 2, 3}},
                  parent),
      company_(company),
      partyType_(std::move(partyType)),
      onSelected_(std::move(onSelected)) {
    setObjectName(QStringLiteral("PartySearchSheet"));
    // Sends the first query through the virtual search, so the company and the party type must be
    // set by now.
    start();
}

std::optional<Party> PartySearchSheet::pick(QWidget* parent, const Company& company,
                                            const std::optional<std::string>& partyType, const QString& typed) {
    BottomSheet sheet(parent);
    std::optional<Party> picked;
    // The callback writes to locals of pick by reference; they outlive it because run returns only
    // once the sheet is closed.
    auto* content = new PartySearchSheet(company, partyType, [&](const Party& party) {
        picked = party;
        sheet.accept();
    });
    content->seed(typed);
    sheet.setContent(content);
    sheet.run();
    return picked;
}

QStringList PartySearchSheet::cellsOf(const Party& party) {
    // A missing GSTIN becomes an empty text first, so missing and blank ones both end up as "-".
    const std::string gstin = party.gstin.value_or("");
    return {QString::fromStdString(party.partyName), QString::fromStdString(party.mobile),
            TextUtil::isBlank(gstin) ? QStringLiteral("-") : QString::fromStdString(gstin)};
}

void PartySearchSheet::search(const PickListState::Query& query) {
    runQuery(
        query,
        [companyId = company_.companyId, type = partyType_, text = query.text] {
            return MasterSearch::parties(companyId, type, text);
        },
        results_, &PartySearchSheet::cellsOf);
}

void PartySearchSheet::pickRow(int row) {
    if (row >= 0 && row < static_cast<int>(results_.size()) && onSelected_) onSelected_(results_[static_cast<std::size_t>(row)]);
}

}  // namespace qv
