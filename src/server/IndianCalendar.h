#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Dates as the Indian tax systems read them: calendar days in Indian time (UTC+05:30) wherever
// the server runs, so every machine of a company agrees on a document's day.
class IndianCalendar {
public:
    static constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

    static bool isValidDate(int year, int month, int day);
    // 00:00 Indian time of the date.
    static std::int64_t midnight(int year, unsigned month, unsigned day);
    // 00:00 of a "dd/MM/yyyy" date; nothing when the text is not a valid date in that form.
    static std::optional<std::int64_t> parseDayMonthYear(const std::string& text);
    // 00:00 of the Indian day holding `ms`.
    static std::int64_t dayStart(std::int64_t ms);
    // The last millisecond (23:59:59.999) of the Indian day `days` after the day holding `ms`.
    static std::int64_t endOfDayAfter(std::int64_t ms, int days);
    // "yyyy-MM-dd HH:mm:ss" in Indian time.
    static std::string dateTimeText(std::int64_t ms);
};

}  // namespace qv
