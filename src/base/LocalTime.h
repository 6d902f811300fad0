#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace qv {

// Conversions between epoch milliseconds and the machine's local calendar, in one place so every
// layer rounds instants before 1970 and daylight-saving gaps the same way.
class LocalTime {
public:
    // The local calendar fields of an instant (floored to its second).
    static std::tm fields(std::int64_t ms);
    // The instant of a local date and time; month is 1-12. Out-of-range days and months roll over
    // (day 32 of January is 1 February), so callers may step past month ends.
    static std::int64_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Local midnight starting the day of `ms`.
    static std::int64_t dayStart(std::int64_t ms);
    // "yyyy-MM-dd" of the local day of `ms`.
    static std::string isoDate(std::int64_t ms);
};

}  // namespace qv
