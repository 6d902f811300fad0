/*
 * Checks which report rows a filter lets through, and how a filter's state is stored and read
 * again. Single conditions run over five fixed rows and are compared by row index, so changing the
 * order or content of those rows changes the expected lists. Status and payment choices are tested
 * apart from them, because they count only when the report offers them.
 */
#include "services/reports/FilterEngine.h"

#include "base/LocalTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

struct FilterCase {
    const char* name;
    AdvancedFilter filter;
    std::vector<int> passing;  // indexes into the rows below
};

// Rows of a report: a name, an amount and a date, some of them missing.
std::vector<Json> rows() {
    // The rows mix forms on purpose: amounts as numbers and as text, dates as milliseconds and as
    // ISO text, an empty name beside a missing one. The second row's date is the last millisecond
    // of 14 June, just outside the day.
    const std::int64_t day = LocalTime::at(2025, 6, 15);
    return {
        {{"name", "xABCx"}, {"amount", 10}, {"date", day + 15 * 3600000LL + 30 * 60000LL}},  // 15:30
        {{"name", "abc"}, {"amount", "15"}, {"date", day - 1}},
        {{"name", ""}, {"amount", 20}, {"date", LocalTime::isoDate(day + 86400000LL)}},
        {{"amount", 9.99}},
        {{"name", "Other"}, {"amount", 20.01}, {"date", day + 3600000LL}},
    };
}

std::vector<int> passing(const AdvancedFilter& filter) {
    const std::vector<Json> all = rows();
    std::vector<int> indexes;
    for (int i = 0; i < int(all.size()); ++i) {
        // The status and payment lists stay empty, so the one advanced condition alone decides.
        if (FilterEngine::passes(all[i], FilterState{{}, {}, {filter}})) indexes.push_back(i);
    }
    return indexes;
}

TEST(FilterEngineTest, EachConditionPassesTheRowsItDescribes) {
    const std::string day = "2025-06-15T00:00:00";
    const Json range = {{"start", LocalTime::at(2025, 6, 15)}, {"end", LocalTime::at(2025, 6, 16)}};
    // Start and end are the same midnight, yet the row at 15:30 must pass, so the end has to be
    // read as the end of that day. The row of 16 June stays out.
    const Json oneDay = {{"start", LocalTime::at(2025, 6, 15)}, {"end", LocalTime::at(2025, 6, 15)}};
    // Unusable values differ by type: an unreadable number filters nothing, while an unreadable
    // date drops every row. Bounds are inclusive, so 10 to 20 keeps 10, "15" and 20 but neither
    // 9.99 nor 20.01.
    const std::vector<FilterCase> cases = {
        {"text equals without a value passes empty or missing", {"name", "text", "Equals", nullptr}, {2, 3}},
        {"text contains ignores case", {"name", "text", "Contains", "ABC"}, {0, 1}},
        {"contains without a value passes all", {"name", "text", "Contains", nullptr}, {0, 1, 2, 3, 4}},
        {"number range is inclusive", {"amount", "number", "Range", Json::array({"10", "20"})}, {0, 1, 2}},
        {"open upper bound", {"amount", "number", "Range", Json::array({"10", ""})}, {0, 1, 2, 4}},
        {"number equals compares values", {"amount", "number", "Equals", "15.0"}, {1}},
        {"unreadable number filters nothing", {"amount", "number", ">", "abc"}, {0, 1, 2, 3, 4}},
        {"greater or equal", {"amount", "number", ">=", "20"}, {2, 4}},
        {"date equals matches the day", {"date", "date", "Equals", day}, {0, 4}},
        {"date after midnight", {"date", "date", ">", day}, {0, 2, 4}},
        {"date without value drops undated rows", {"date", "date", "Equals", nullptr}, {0, 1, 2, 4}},
        {"date range from its start to its end", {"date", "date", "Range", range}, {0, 2, 4}},
        {"a range picked by day runs to the end of its last day", {"date", "date", "Range", oneDay}, {0, 4}},
        {"unreadable date drops every row", {"date", "date", "<", "not a date"}, {}},
        {"other types pass", {"name", "bool", "Equals", "x"}, {0, 1, 2, 3, 4}},
    };
    for (const FilterCase& c : cases) EXPECT_EQ(passing(c.filter), c.passing) << c.name;
}

TEST(FilterEngineTest, StatusAndPaymentChoicesApplyOnlyWhenOffered) {
    const std::vector<Json> all = {{{"status", "PAID"}, {"paymentType", "Cash"}},
                                   {{"status", "DUE"}, {"paymentType", "UPI"}},
                                   {{"paymentType", "Cash"}}};
    const FilterState state{{"PAID", "DUE"}, {"Cash"}, {{"x", "text", "Contains", nullptr}}};
    // Two statuses, one payment type and one advanced condition make four; the condition counts
    // although it has no value and passes every row.
    EXPECT_EQ(state.count(), 4);
    // Only the first row is both PAID or DUE and paid in cash; the third has no status and drops
    // out.
    EXPECT_EQ(FilterEngine::apply(all, state, {true, true}), std::vector<Json>{all[0]});
    // With one of the two choices not offered, the other alone keeps two of the three rows.
    EXPECT_EQ(FilterEngine::apply(all, state, {true, false}).size(), 2u);
    EXPECT_EQ(FilterEngine::apply(all, state), all);

    // The choices offered are the texts the rows hold, sorted; none when no row holds one.
    EXPECT_EQ(FilterEngine::distinctStrings(all, "paymentType"), (std::vector<std::string>{"Cash", "UPI"}));
    EXPECT_EQ(FilterEngine::distinctStrings(all, "status"), (std::vector<std::string>{"DUE", "PAID"}));
    EXPECT_EQ(FilterEngine::distinctStrings(all, "docType"), std::nullopt);
}

TEST(FilterEngineTest, TheStateReopensAsItWasLeftAndMalformedMapsReadAsFarAsTheyGo) {
    const FilterState state{{"PAID"}, {}, {{"docDate", "date", "Range", {{"start", 1}, {"end", 2}}},
                                           {"amount", "number", "Range", Json::array({"1", "2"})}}};
    // Goes through JSON text as well as the map, so the values must also survive being written out
    // and parsed.
    EXPECT_EQ(FilterState::fromMap(Json::parse(state.toMap().dump())), state);

    // The status is a bare text instead of a list and reads as empty. The valid payment list
    // beside it is kept, and the empty object and the number among the advanced filters are
    // dropped.
    const FilterState partial = FilterState::fromMap({{"status", "PAID"}, {"payment", {"Cash"}},
                                                      {"advanced", Json::array({Json::object(), 5})}});
    EXPECT_TRUE(partial.status.empty());
    EXPECT_EQ(partial.payment, std::vector<std::string>{"Cash"});
    EXPECT_TRUE(partial.advanced.empty());
    // Read on its own, a map without a field gives the text "null", not an empty one.
    EXPECT_EQ(AdvancedFilter::fromMap(Json::object()).field, "null");
}

}  // namespace
}  // namespace qv
