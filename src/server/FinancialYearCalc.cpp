/*
 * Turns a moment or an ISO date into the financial year that holds it. Both routes reduce their
 * input to a calendar year and month, let startYearFor pick the starting year and build the span
 * in forStartYear, so a year's bounds come from one place.
 */
#include "server/FinancialYearCalc.h"

#include "server/IndianCalendar.h"

#include <chrono>
#include <regex>

namespace qv {

namespace {

// January to March belong to the year begun the April before: February 2026 gives 2025, April 2026
// gives 2026.
int startYearFor(int year, int month) { return month >= 4 ? year : year - 1; }

}  // namespace

std::string FinancialYearSpan::label() const {
    // The remainder wraps at a century, so 2099 gives "2099-00"; 2008 needs the padding zero for
    // "2008-09".
    const int next = (startYear + 1) % 100;
    return std::to_string(startYear) + "-" + (next < 10 ? "0" : "") + std::to_string(next);
}

FinancialYearSpan FinancialYearCalc::forStartYear(int startYear) {
    FinancialYearSpan span;
    span.startYear = startYear;
    span.startMs = IndianCalendar::midnight(startYear, 4, 1);
    span.endMs = IndianCalendar::midnight(startYear + 1, 4, 1) - 1;
    return span;
}

FinancialYearSpan FinancialYearCalc::containing(std::int64_t ms) {
    // Both terms are Indian midnights, so the offset cancels and the division is exact, before
    // 1970 too.
    const std::int64_t days = (IndianCalendar::dayStart(ms) - IndianCalendar::midnight(1970, 1, 1)) / IndianCalendar::kDayMs;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    return forStartYear(startYearFor(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month()))));
}

bool FinancialYearCalc::isYearStart(std::int64_t ms) {
    if (ms < forStartYear(kFirstYear).startMs || ms > forStartYear(kLastYear).startMs) return false;
    return containing(ms).startMs == ms;
}

std::vector<FinancialYearSpan> FinancialYearCalc::openAt(std::int64_t ms) {
    const FinancialYearSpan current = containing(ms);
    std::vector<FinancialYearSpan> open{current};
    if (ms >= IndianCalendar::midnight(current.startYear + 1, 3, 1)) open.push_back(forStartYear(current.startYear + 1));
    return open;
}

std::optional<FinancialYearSpan> FinancialYearCalc::forIsoDate(const std::string& date) {
    static const std::regex pattern("^([0-9]{4})-([0-9]{2})-([0-9]{2})$");
    std::smatch match;
    if (!std::regex_match(date, match, pattern)) return std::nullopt;
    const int year = std::stoi(match[1]);
    const int month = std::stoi(match[2]);
    const int day = std::stoi(match[3]);
    // The pattern lets "2025-02-30" through, and the year is worked out without the day, so only
    // this check refuses it.
    if (!IndianCalendar::isValidDate(year, month, day)) return std::nullopt;
    return forStartYear(startYearFor(year, month));
}

}  // namespace qv
