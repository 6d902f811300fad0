/*
 * Builds the time spans of returns and writes instants as local date texts. Each span ends one
 * millisecond before the next one starts, so both bounds are inclusive.
 */
#include "services/returns/ReturnPeriods.h"

#include "base/LocalTime.h"

#include <cstdio>

namespace qv {

ReturnPeriod ReturnPeriods::month(const std::string& companyId, const std::string& fyId, int year, int month) {
    // For December this asks for month 13, so it relies on LocalTime::at rolling over into
    // January.
    return {companyId, fyId, LocalTime::at(year, month, 1), LocalTime::at(year, month + 1, 1) - 1};
}

ReturnPeriod ReturnPeriods::financialYear(const std::string& companyId, const std::string& fyId, int startYear) {
    return {companyId, fyId, LocalTime::at(startYear, 4, 1), LocalTime::at(startYear + 1, 4, 1) - 1};
}

ReturnPeriod ReturnPeriods::days(const std::string& companyId, const std::string& fyId, std::int64_t fromDayMs,
                                 std::int64_t toDayMs) {
    const std::tm last = LocalTime::fields(toDayMs);
    // Stepping the calendar day, not adding 24 hours, keeps the end right on days when the clock
    // changes; day 32 rolls into the next month.
    return {companyId, fyId, LocalTime::dayStart(fromDayMs),
            LocalTime::at(last.tm_year + 1900, last.tm_mon + 1, last.tm_mday + 1) - 1};
}

std::string ReturnPeriods::documentDate(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", fields.tm_mday, fields.tm_mon + 1, fields.tm_year + 1900);
    return text;
}

std::string ReturnPeriods::isoDateTime(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    // The remainder is negative for instants before 1970; this brings -1 to 999.
    const long long millis = ((ms % 1000) + 1000) % 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec, millis);
    return text;
}

}  // namespace qv
