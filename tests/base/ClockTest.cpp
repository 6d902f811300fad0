#include "base/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace qv::test {
namespace {

template <typename Source>
std::int64_t msOf(typename Source::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// Rows are stamped by the calendar; waits are timed by the machine's steady clock, which a person
// setting the date and time does not move. Each reading lies between two readings of its own
// source taken around it; the two sources stand far apart (one counts from the epoch, the other
// from the machine's start, unless the time is faked for both), so neither stands in for the other.
TEST(SystemClockTest, StampsReadTheCalendarAndWaitsTheSteadyClock) {
    using std::chrono::steady_clock;
    using std::chrono::system_clock;
    const SystemClock clock;
    const std::int64_t steadyBefore = msOf<steady_clock>(steady_clock::now());
    const std::int64_t calendarBefore = msOf<system_clock>(system_clock::now());
    const std::int64_t steady = clock.steadyMs();
    const std::int64_t calendar = clock.nowMs();
    const std::int64_t steadyAfter = msOf<steady_clock>(steady_clock::now());
    const std::int64_t calendarAfter = msOf<system_clock>(system_clock::now());
    EXPECT_GE(steady, steadyBefore);
    EXPECT_LE(steady, steadyAfter);
    EXPECT_GE(calendar, calendarBefore);
    EXPECT_LE(calendar, calendarAfter);
}

}  // namespace
}  // namespace qv::test
