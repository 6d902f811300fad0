#include "server/FinancialYearCalc.h"

#include <chrono>
#include <regex>

namespace qv {

namespace {

// India has kept one offset all year since 1945, so a fixed offset is exact for every date the books hold.
constexpr std::int64_t kIndiaOffsetMs = (5 * 60 + 30) * 60 * 1000;
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

std::int64_t indianMidnight(int year, unsigned month, unsigned day) {
    const std::chrono::sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * kDayMs - kIndiaOffsetMs;
}

int startYearFor(int year, int month) { return month >= 4 ? year : year - 1; }

bool isValidDate(int year, int month, int day) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

}  // namespace

std::string FinancialYearSpan::label() const {
    const int next = (startYear + 1) % 100;
    return std::to_string(startYear) + "-" + (next < 10 ? "0" : "") + std::to_string(next);
}

FinancialYearSpan FinancialYearCalc::forStartYear(int startYear) {
    FinancialYearSpan span;
    span.startYear = startYear;
    span.startMs = indianMidnight(startYear, 4, 1);
    span.endMs = indianMidnight(startYear + 1, 4, 1) - 1;
    return span;
}

FinancialYearSpan FinancialYearCalc::containing(std::int64_t ms) {
    // Floor, not truncate, so instants before 1970 land on the right day.
    const std::int64_t shifted = ms + kIndiaOffsetMs;
    const std::int64_t days = shifted / kDayMs - (shifted % kDayMs < 0 ? 1 : 0);
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    return forStartYear(startYearFor(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month()))));
}

std::optional<FinancialYearSpan> FinancialYearCalc::forIsoDate(const std::string& date) {
    static const std::regex pattern("^([0-9]{4})-([0-9]{2})-([0-9]{2})$");
    std::smatch match;
    if (!std::regex_match(date, match, pattern)) return std::nullopt;
    const int year = std::stoi(match[1]);
    const int month = std::stoi(match[2]);
    const int day = std::stoi(match[3]);
    if (!isValidDate(year, month, day)) return std::nullopt;
    return forStartYear(startYearFor(year, month));
}

}  // namespace qv
