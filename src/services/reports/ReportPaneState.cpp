/*
 * Holds the rows, summary and filter behind a report screen and derives the displayed figures from
 * them. Loading starts with reset, after which pageFetch supplies a query bound to those inputs;
 * what it reads comes back through the setters. A filter builds a second list beside the loaded
 * rows, so clearing it brings those rows back without another query.
 */
#include "services/reports/ReportPaneState.h"

#include "base/AppError.h"
#include "services/reports/FilterEngine.h"

#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace qv {

namespace {

// The last row of each page, handed to the page after it; pages load on different workers.
struct PageEnds {
    std::mutex mutex;
    // Keyed by the offset where the next page starts: a first page of 50 rows stores its last row
    // under 50.
    std::map<std::int64_t, Json> lastRowAt;
};

}  // namespace

void ReportPaneState::reset(const ReportInputs& inputs) {
    inputs_ = inputs;
    rows_.clear();
    summary_ = Json();
    clearFilter();
}

int ReportPaneState::pageSize() const { return spec_.pageSize.value_or(std::numeric_limits<int>::max()); }

std::function<std::vector<Json>(std::int64_t)> ReportPaneState::pageFetch() const {
    auto ends = std::make_shared<PageEnds>();
    // The query and inputs are copied in, so a later reset cannot alter a fetch already handed
    // out. Copies of the function share the same page ends.
    return [ends, rows = spec_.rows, inputs = inputs_, paged = spec_.pageSize.has_value()](std::int64_t offset) {
        std::optional<Json> after;
        if (offset > 0) {
            // A report read all at once has no further page.
            if (!paged) return std::vector<Json>{};
            std::lock_guard lock(ends->mutex);
            const auto found = ends->lastRowAt.find(offset);
            // Pages must be read in order through this function or a copy of it; guessing a start
            // could repeat or skip rows.
            if (found == ends->lastRowAt.end()) throw AppError("The list lost its place; reload it");
            after = found->second;
        }
        std::vector<Json> page = rows(inputs, after);
        if (!page.empty()) {
            // The lock is taken only after the query returns, so a slow read does not hold up
            // other pages.
            std::lock_guard lock(ends->mutex);
            ends->lastRowAt[offset + std::int64_t(page.size())] = page.back();
        }
        return page;
    };
}

ReportPaneState::Choices ReportPaneState::choices(const std::vector<Json>& all) const {
    if (!spec_.offersStatusAndPayment) return {};
    return {FilterEngine::distinctStrings(all, "status"), FilterEngine::distinctStrings(all, "paymentType")};
}

void ReportPaneState::applyFilter(const std::vector<Json>& all, const FilterState& filter) {
    const Choices offered = choices(all);
    filter_ = filter;
    filteredRows_ = FilterEngine::apply(all, filter, {offered.status.has_value(), offered.payment.has_value()});
    // Runs after filtering, since it may recompute values that depend on which rows remain.
    if (spec_.afterFilter) filteredRows_ = spec_.afterFilter(std::move(filteredRows_));
    filtered_ = true;
}

void ReportPaneState::clearFilter() {
    filtered_ = false;
    filter_ = {};
    filteredRows_.clear();
}

std::vector<ReportFigure> ReportPaneState::figures() const {
    if (!spec_.totals) return {};
    try {
        // The summary stays that of the whole report even while the filter narrows the rows passed
        // with it.
        return spec_.totals(summary_, shown());
    } catch (const AppError& e) {
        // Totals that cannot be added up (they would wrap round) are replaced by the reason, never
        // shown as a wrong figure.
        return {ReportFigure(e.what(), ReportFigure::Tone::Bad)};
    }
}

std::string ReportPaneState::totalsText() const {
    std::string text;
    for (const ReportFigure& figure : figures()) {
        for (const std::string* part : {&figure.text, &figure.note}) {
            if (part->empty()) continue;
            if (!text.empty()) text += "      ";
            text += *part;
        }
    }
    return text;
}

}  // namespace qv
