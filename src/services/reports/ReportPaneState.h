#pragma once

#include "base/Json.h"
#include "services/reports/FilterEngine.h"
#include "services/reports/FilterState.h"
#include "services/reports/ReportDefinition.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What a report screen holds between loads, free of widgets: the report's description, the
// inputs of the last load, the rows loaded so far, the whole period's summary, and the advanced
// filter with the rows it passed. The screen shows `shown()`; the card under the table shows
// `figures()`. While a filter is applied no further page loads.
class ReportPaneState {
public:
    explicit ReportPaneState(ReportDefinition spec) : spec_(std::move(spec)) {}

    const ReportDefinition& spec() const { return spec_; }
    const ReportInputs& inputs() const { return inputs_; }

    // Starts a fresh list for `inputs`: rows, summary and filter are dropped.
    void reset(const ReportInputs& inputs);
    // The page query of the current inputs for an offset-counting loader: each page starts after
    // the last row of the page before it. A reset makes a new one.
    std::function<std::vector<Json>(std::int64_t offset)> pageFetch() const;
    // Page size for the loader: the report's page, or everything at once.
    int pageSize() const;

    void setRows(std::vector<Json> rows) { rows_ = std::move(rows); }
    void setSummary(Json summary) { summary_ = std::move(summary); }

    // The statuses and payment types the filter dialog offers over `all` (every row of the
    // report): each the distinct texts found, sorted; none when the report offers no such choice
    // or no row has one.
    struct Choices {
        std::optional<std::vector<std::string>> status;
        std::optional<std::vector<std::string>> payment;
    };
    Choices choices(const std::vector<Json>& all) const;

    // Applies the dialog's result over `all` (every row of the report).
    void applyFilter(const std::vector<Json>& all, const FilterState& filter);
    void clearFilter();
    bool filtered() const { return filtered_; }
    const FilterState& filter() const { return filter_; }
    // Rows an export without a filter writes are read anew; with one, the filter's rows.
    const std::vector<Json>& filteredRows() const { return filteredRows_; }
    // Whether an export writes the filter's rows rather than every row of the report read anew.
    bool exportsFilteredRows() const { return filtered_ && !spec_.exportsEveryRow; }

    const std::vector<Json>& shown() const { return filtered_ ? filteredRows_ : rows_; }
    // The totals of the shown rows; a single "bad" figure with the reason when they cannot be
    // added up.
    std::vector<ReportFigure> figures() const;
    // The figures as one line of text.
    std::string totalsText() const;

private:
    ReportDefinition spec_;
    ReportInputs inputs_;
    std::vector<Json> rows_;
    Json summary_;
    bool filtered_ = false;
    FilterState filter_;
    std::vector<Json> filteredRows_;
};

}  // namespace qv
