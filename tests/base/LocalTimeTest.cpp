#include "base/LocalTime.h"

#include <gtest/gtest.h>

// Runs under TZ=Asia/Kolkata (UTC+05:30, no daylight saving).
TEST(LocalTimeTest, ConvertsBetweenInstantsAndTheLocalCalendar) {
    const std::int64_t start = 1743445800000;  // 2025-04-01 00:00 IST
    EXPECT_EQ(qv::LocalTime::at(2025, 4, 1), start);
    EXPECT_EQ(qv::LocalTime::at(2025, 3, 32), start);  // day 32 of March rolls over
    EXPECT_EQ(qv::LocalTime::dayStart(start + 23 * 3600 * 1000), start);
    EXPECT_EQ(qv::LocalTime::isoDate(start - 1), "2025-03-31");
    EXPECT_EQ(qv::LocalTime::isoDate(start), "2025-04-01");
}

TEST(LocalTimeTest, InstantsBeforeTheEpochFloorToTheirSecond) {
    // 1 ms before 1970-01-01 00:00 UTC is 05:29:59 local, not 05:30:00.
    EXPECT_EQ(qv::LocalTime::fields(-1).tm_sec, 59);
    EXPECT_EQ(qv::LocalTime::isoDate(-1), "1970-01-01");
}
