/*
 * Supplies the challan list with its rows, as keyed pages or as search results, both converted to
 * JSON, along with the card title and delete question. The returned functions hold copies of the
 * company id and search text, so they do not depend on this object staying alive.
 */
#include "services/challans/ChallanListState.h"

#include "db/documents/ChallanRepo.h"
#include "services/lists/KeyedPages.h"

namespace qv {

ChallanListState::ChallanListState(std::string companyId) : companyId_(std::move(companyId)) {}

PageFetch ChallanListState::pages() const {
    // Challans sharing a date are told apart by document id, so the key needs both.
    return KeyedPages::fetch(
        [companyId = companyId_](const std::optional<PageKey>& after) {
            std::vector<Json> rows;
            for (const Challan& challan : ChallanRepo::getPageAfter(companyId, after)) rows.push_back(challan.toJson());
            return rows;
        },
        [](const Json& row) { return PageKey{row.value("doc_date", std::int64_t(0)), row.value("doc_id", "")}; });
}

std::optional<std::function<std::vector<Json>()>> ChallanListState::search(const std::string& text) const {
    // No search function at all is returned for empty text, which differs from a search that finds
    // nothing.
    if (text.empty()) return std::nullopt;
    return [companyId = companyId_, text] {
        std::vector<Json> rows;
        for (const Challan& challan : ChallanRepo::searchChallans(text, companyId)) rows.push_back(challan.toJson());
        return rows;
    };
}

std::string ChallanListState::cardTitle(const Challan& challan) { return challan.partyName + " " + challan.docNumber; }

std::string ChallanListState::deleteQuestion(const Challan& challan) {
    return "Are you sure you want to Delete Challan " + challan.docNumber + " ?";
}

}  // namespace qv
