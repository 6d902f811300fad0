#pragma once

#include <cstdint>

namespace qv {

// The instants a report compares dates with. Reports are asked for by calendar day, so a period
// runs from local midnight of its first day to the last millisecond of its last day, whatever
// time of day the picker handed over.
class DayBounds {
public:
    static std::int64_t startOf(std::int64_t ms);
    // 23:59:59.999 local time of the day holding `ms`.
    static std::int64_t endOf(std::int64_t ms);
};

}  // namespace qv
