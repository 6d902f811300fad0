#include "services/returns/ReturnPeriodChoice.h"

#include "base/LocalTime.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Kind = ReturnPeriodChoice::Kind;

std::int64_t at(int year, int month, int day) { return LocalTime::at(year, month, day); }
std::int64_t endOf(int year, int month, int day) { return LocalTime::at(year, month, day + 1) - 1; }

// Which days "This Month" and "Last Month" cover, kept inside the year.
TEST(ReturnPeriodChoiceTest, MonthsAreKeptInsideTheYear) {
    struct Case {
        const char* what;
        std::int64_t now;
        std::int64_t yearStart, yearEnd;
        Kind kind;
        std::int64_t from, to;
    };
    const std::int64_t start25 = at(2025, 4, 1), end25 = endOf(2026, 3, 31);
    const std::vector<Case> cases = {
        {"this month", at(2025, 5, 15), start25, end25, Kind::thisMonth, at(2025, 5, 1), endOf(2025, 5, 31)},
        {"last month", at(2025, 5, 15), start25, end25, Kind::lastMonth, at(2025, 4, 1), endOf(2025, 4, 30)},
        {"last month in January", at(2026, 1, 10), start25, end25, Kind::lastMonth, at(2025, 12, 1), endOf(2025, 12, 31)},
        {"a year that has ended", at(2026, 8, 10), start25, end25, Kind::thisMonth, at(2026, 3, 1), end25},
        {"a year not yet begun", at(2025, 2, 10), start25, end25, Kind::thisMonth, start25, start25},
        {"last month before the year", at(2025, 4, 9), start25, end25, Kind::lastMonth, start25, start25},
    };
    for (const Case& item : cases) {
        ReturnPeriodChoice choice(item.now);
        choice.apply(item.kind, item.now, item.yearStart, item.yearEnd);
        EXPECT_EQ(choice.fromMs(), item.from) << item.what;
        EXPECT_EQ(choice.toMs(), item.to) << item.what;
    }
}

TEST(ReturnPeriodChoiceTest, CustomRangeRunsToTheEndOfTheLastDayAndAtMostAYear) {
    ReturnPeriodChoice choice(at(2025, 5, 15));
    choice.pickFrom(at(2025, 1, 1) + 5 * 3600 * 1000);
    choice.pickTo(at(2025, 12, 31));
    EXPECT_EQ(choice.kind(), Kind::customRange);
    EXPECT_EQ(choice.fromMs(), at(2025, 1, 1));
    EXPECT_EQ(choice.toMs(), endOf(2025, 12, 31));
    EXPECT_EQ(choice.refusal(), "");
    choice.pickTo(at(2026, 1, 1));  // 365 whole days and a day's end
    EXPECT_EQ(choice.refusal(), "");
    choice.pickTo(at(2026, 1, 2));
    EXPECT_EQ(choice.refusal(), "Date range cannot be greater than 1 year");
    choice.pickFrom(at(2026, 2, 1));
    EXPECT_EQ(choice.refusal(), "Start date cannot be after end date");
}

}  // namespace
}  // namespace qv
