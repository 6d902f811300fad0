#pragma once

#include "db/returns/ReturnPeriod.h"

#include <cstdint>
#include <string>

namespace qv {

// The spans the returns are filed for, in local time; each runs to the last millisecond of its
// last day, so consecutive months cover a year without a gap or an overlap.
class ReturnPeriods {
public:
    // A whole calendar month (month 1-12).
    static ReturnPeriod month(const std::string& companyId, const std::string& fyId, int year, int month);
    // 1 April of `startYear` to 31 March of the year after.
    static ReturnPeriod financialYear(const std::string& companyId, const std::string& fyId, int startYear);
    // From the start of `fromDayMs`'s day to the end of `toDayMs`'s day.
    static ReturnPeriod days(const std::string& companyId, const std::string& fyId, std::int64_t fromDayMs,
                             std::int64_t toDayMs);
    // "dd-MM-yyyy": a document's date as the portal and the return sheets write it.
    static std::string documentDate(std::int64_t ms);
    // "2025-04-01T00:00:00.000": the local date-time of an instant.
    static std::string isoDateTime(std::int64_t ms);
};

}  // namespace qv
