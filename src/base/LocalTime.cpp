/*
 * Converts between epoch milliseconds and local calendar fields through the C library, with
 * `fields` as the way in and `at` as the way back.
 */
#include "base/LocalTime.h"

#include <cstdio>

namespace qv {

std::tm LocalTime::fields(std::int64_t ms) {
    // Floor division keeps times before 1970 on the right second.
    std::int64_t seconds = ms / 1000;
    // For -1 ms the division gives 0 with remainder -1, so the step down yields second -1, not 0.
    if (ms % 1000 < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::int64_t LocalTime::at(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 makes mktime itself work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

std::int64_t LocalTime::dayStart(std::int64_t ms) {
    const std::tm tm = fields(ms);
    return at(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string LocalTime::isoDate(std::int64_t ms) {
    const std::tm tm = fields(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

}  // namespace qv
