/*
 * Turns a named period into millisecond bounds inside a financial year. The choice sets a
 * provisional range, which is then cut to the year and collapsed if nothing is left.
 */
#include "services/reports/ReportPeriod.h"

#include "base/LocalTime.h"

#include <algorithm>
#include <ctime>

namespace qv {

ReportPeriod ReportPeriod::of(const std::string& choice, std::int64_t nowMs, std::int64_t yearStart,
                              std::int64_t yearEnd, std::optional<std::int64_t> customFrom,
                              std::optional<std::int64_t> customTo) {
    const std::int64_t anchor = nowMs > yearEnd ? yearEnd : nowMs;
    const std::tm day = LocalTime::fields(anchor);
    const int year = day.tm_year + 1900;
    const int month = day.tm_mon + 1;
    // An unrecognised choice keeps this range, from the year's start to the anchor.
    ReportPeriod period{yearStart, anchor};
    if (choice == kToday) {
        // The end is one millisecond before the next midnight; on the 31st this asks for day 32,
        // so LocalTime::at must carry into the next month.
        period = {LocalTime::dayStart(anchor), LocalTime::at(year, month, day.tm_mday + 1) - 1};
    } else if (choice == kThisMonth) {
        period = {LocalTime::at(year, month, 1), LocalTime::at(year, month + 1, 1) - 1};
    } else if (choice == kThisYear) {
        period = {yearStart, yearEnd};
    } else if (choice == kCustom) {
        period = {customFrom.value_or(yearStart), customTo.value_or(yearEnd)};
    }
    period.from = std::max(period.from, yearStart);
    period.to = std::min(period.to, yearEnd);
    // Reached, for example, by "Today" when now lies before the year.
    if (period.from > period.to) period = {yearStart, yearStart};
    return period;
}

std::int64_t ReportPeriod::clampIntoYear(std::int64_t ms, std::int64_t yearStart, std::int64_t yearEnd) {
    return std::clamp(ms, yearStart, std::max(yearStart, yearEnd));
}

}  // namespace qv
