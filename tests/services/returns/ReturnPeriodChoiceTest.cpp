/*
 * Checks how a ReturnPeriodChoice turns a preset or two picked days into the first and last
 * millisecond of a return period. The first test feeds apply() a fixed "now" and the bounds of the
 * selected year, then reads the range back as numbers and as text. The second moves one object
 * through a chain of picks, so each of its checks depends on the picks before it.
 */
#include "services/returns/ReturnPeriodChoice.h"

#include "base/LocalTime.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Kind = ReturnPeriodChoice::Kind;

std::int64_t at(int year, int month, int day) { return LocalTime::at(year, month, day); }
// The last millisecond of the day, found as the next day's start less one. For 31 March it asks
// for day 32, so it relies on LocalTime::at rolling that over to 1 April.
std::int64_t endOf(int year, int month, int day) { return LocalTime::at(year, month, day + 1) - 1; }

// Which days "This Month" and "Last Month" cover: counted from today whatever year is selected
// (a month is filed once it is over, often in the next year); a custom range stays in the year.
TEST(ReturnPeriodChoiceTest, PresetsCountFromTodayAndACustomRangeStaysInTheYear) {
    struct Case {
        const char* what;
        std::int64_t now;
        std::int64_t yearStart, yearEnd;
        Kind kind;
        std::int64_t from, to;
    };
    const std::int64_t start25 = at(2025, 4, 1), end25 = endOf(2026, 3, 31);
    const std::int64_t start26 = at(2026, 4, 1), end26 = endOf(2027, 3, 31);
    // Both 3 April rows expect the same March 2026, whichever year is selected. In the last row
    // today lies beyond the year's end, and both ends of the custom range fall on the year's first
    // instant.
    const std::vector<Case> cases = {
        {"this month", at(2025, 5, 15), start25, end25, Kind::thisMonth, at(2025, 5, 1), endOf(2025, 5, 31)},
        {"last month", at(2025, 5, 15), start25, end25, Kind::lastMonth, at(2025, 4, 1), endOf(2025, 4, 30)},
        {"last month in January", at(2026, 1, 10), start25, end25, Kind::lastMonth, at(2025, 12, 1), endOf(2025, 12, 31)},
        {"3 April, the new year selected", at(2026, 4, 3), start26, end26, Kind::lastMonth, at(2026, 3, 1),
         endOf(2026, 3, 31)},
        {"3 April, the old year selected", at(2026, 4, 3), start25, end25, Kind::lastMonth, at(2026, 3, 1),
         endOf(2026, 3, 31)},
        {"this month of a year not yet selected", at(2026, 8, 10), start25, end25, Kind::thisMonth, at(2026, 8, 1),
         endOf(2026, 8, 31)},
        {"a custom range after the year", at(2026, 4, 3), start25, end25, Kind::customRange, start25, start25},
    };
    for (const Case& item : cases) {
        ReturnPeriodChoice choice(item.now);
        choice.apply(item.kind, item.now, item.yearStart, item.yearEnd);
        EXPECT_EQ(choice.fromMs(), item.from) << item.what;
        EXPECT_EQ(choice.toMs(), item.to) << item.what;
    }
    ReturnPeriodChoice march(at(2027, 4, 3));
    march.apply(Kind::lastMonth, at(2027, 4, 3), at(2027, 4, 1), endOf(2028, 3, 31));
    // The range ends on the last millisecond of 31 March, so the text names that day and not 1
    // April.
    EXPECT_EQ(march.text("yyyy-MM-dd"), "2027-03-01 to 2027-03-31");
    EXPECT_EQ(march.text("dd/MM/yyyy"), "01/03/2027 to 31/03/2027");
}

TEST(ReturnPeriodChoiceTest, CustomRangeRunsToTheEndOfTheLastDayAndAtMostAYear) {
    ReturnPeriodChoice choice(at(2025, 5, 15));
    // Five hours into the day, to show that the pick is taken back to the day's start.
    choice.pickFrom(at(2025, 1, 1) + 5 * 3600 * 1000);
    choice.pickTo(at(2025, 12, 31));
    EXPECT_EQ(choice.kind(), Kind::customRange);
    EXPECT_EQ(choice.fromMs(), at(2025, 1, 1));
    EXPECT_EQ(choice.toMs(), endOf(2025, 12, 31));
    EXPECT_EQ(choice.refusal(), "");
    choice.pickTo(at(2026, 1, 1));  // 365 whole days and a day's end
    EXPECT_EQ(choice.refusal(), "");
    // One day more makes 366 whole days, which is refused.
    choice.pickTo(at(2026, 1, 2));
    EXPECT_EQ(choice.refusal(), "Date range cannot be greater than 1 year");
    // The end stays at 2 January 2026 from the pick before, so the start now lies after it.
    choice.pickFrom(at(2026, 2, 1));
    EXPECT_EQ(choice.refusal(), "Start date cannot be after end date");
}

}  // namespace
}  // namespace qv
