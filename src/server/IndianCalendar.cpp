/*
 * Converts between epoch milliseconds and Indian calendar days. Reading a moment adds the offset
 * first, so that plain day arithmetic cuts at Indian midnight; producing one takes the offset off
 * again.
 */
#include "server/IndianCalendar.h"

#include <chrono>
#include <cstdio>
#include <regex>

namespace qv {

namespace {

// India has kept one offset all year since 1945, so a fixed offset is exact for every date the books hold.
constexpr std::int64_t kCalendarIndiaOffsetMs = (5 * 60 + 30) * 60 * 1000;

// Division in C++ rounds towards zero, which would put moments before 1970 a day late: -1 over a
// day's length gives 0, and the negative remainder brings it down to -1. The divisor must be
// positive.
std::int64_t calendarFloorDiv(std::int64_t value, std::int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

bool IndianCalendar::isValidDate(int year, int month, int day) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table of days.
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

// The date is not checked here, so callers pass a valid one. 1 January 1970 gives -19800000, five
// and a half hours before the epoch.
std::int64_t IndianCalendar::midnight(int year, unsigned month, unsigned day) {
    const std::chrono::sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * kDayMs - kCalendarIndiaOffsetMs;
}

std::optional<std::int64_t> IndianCalendar::parseDayMonthYear(const std::string& text) {
    static const std::regex pattern("^([0-9]{2})/([0-9]{2})/([0-9]{4})$");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return std::nullopt;
    const int day = std::stoi(match[1]);
    const int month = std::stoi(match[2]);
    const int year = std::stoi(match[3]);
    if (!isValidDate(year, month, day)) return std::nullopt;
    return midnight(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::int64_t IndianCalendar::dayStart(std::int64_t ms) {
    return calendarFloorDiv(ms + kCalendarIndiaOffsetMs, kDayMs) * kDayMs - kCalendarIndiaOffsetMs;
}

std::int64_t IndianCalendar::endOfDayAfter(std::int64_t ms, int days) {
    // Goes to the midnight after the last day and steps back one millisecond, so 0 days gives the
    // end of the same day.
    return dayStart(ms) + (static_cast<std::int64_t>(days) + 1) * kDayMs - 1;
}

std::string IndianCalendar::dateTimeText(std::int64_t ms) {
    const std::int64_t shifted = ms + kCalendarIndiaOffsetMs;
    const std::int64_t days = calendarFloorDiv(shifted, kDayMs);
    // Seconds since Indian midnight, 0 to 86399, with the milliseconds dropped. For `ms` 0 this is
    // 19800, printed as 05:30:00.
    const std::int64_t seconds = calendarFloorDiv(shifted, 1000) - days * 86400;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace qv
