#include "db/statements/DayBounds.h"

#include "base/LocalTime.h"

#include <ctime>

namespace qv {

std::int64_t DayBounds::startOf(std::int64_t ms) { return LocalTime::dayStart(ms); }

std::int64_t DayBounds::endOf(std::int64_t ms) {
    // The next local midnight less one millisecond, so a day of 23 or 25 hours ends where it does.
    const std::tm day = LocalTime::fields(ms);
    return LocalTime::at(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday + 1) - 1;
}

}  // namespace qv
