/*
 * Checks how a named choice, the current time and the financial year's bounds become a from and to
 * that stay inside that year.
 */
#include "services/reports/ReportPeriod.h"

#include "base/LocalTime.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ReportPeriodTest, PeriodsAnchorAtTodayOrTheYearsEndAndStayInsideTheYear) {
    const std::int64_t start = LocalTime::at(2025, 4, 1);
    const std::int64_t end = LocalTime::at(2026, 3, 31);
    const std::int64_t june15 = LocalTime::at(2025, 6, 15, 10);
    // Lies after the year's end, so the current day and month can no longer be used.
    const std::int64_t may2026 = LocalTime::at(2026, 5, 10, 10);
    struct Case {
        const char* choice;
        std::int64_t now;
        std::int64_t from;
        std::int64_t to;
    };
    // A day or month ends one millisecond before the next begins. The year's end is given as
    // midnight of 31 March, so clamped periods stop exactly there. An unknown choice runs from the
    // year's start until now.
    const Case cases[] = {
        {ReportPeriod::kToday, june15, LocalTime::at(2025, 6, 15), LocalTime::at(2025, 6, 16) - 1},
        {ReportPeriod::kThisMonth, june15, LocalTime::at(2025, 6, 1), LocalTime::at(2025, 7, 1) - 1},
        // The year is over: its last day and month, clamped to its end.
        {ReportPeriod::kToday, may2026, end, end},
        {ReportPeriod::kThisMonth, may2026, LocalTime::at(2026, 3, 1), end},
        {ReportPeriod::kThisYear, june15, start, end},
        {ReportPeriod::kCustom, june15, start, end},
        {"anything else", june15, start, june15},
    };
    for (const Case& c : cases) {
        const ReportPeriod period = ReportPeriod::of(c.choice, c.now, start, end);
        EXPECT_EQ(period.from, c.from) << c.choice;
        EXPECT_EQ(period.to, c.to) << c.choice;
    }
    // The picked start of January 2024 lies before the year and is raised to its first day; the
    // picked end lies inside and is kept.
    const ReportPeriod custom = ReportPeriod::of(ReportPeriod::kCustom, june15, start, end,
                                                 LocalTime::at(2024, 1, 1), LocalTime::at(2025, 5, 1));
    EXPECT_EQ(custom.from, start);
    EXPECT_EQ(custom.to, LocalTime::at(2025, 5, 1));
    EXPECT_EQ(ReportPeriod::clampIntoYear(may2026, start, end), end);
}

}  // namespace
}  // namespace qv
