#include "server/RetryTurns.h"

#include "base/Clock.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Standing = RetryTurns::Standing;

// A caller back before its time waits again from then, so retrying at once never makes it due;
// one back as told is due until the grace after its time has passed, then it is new again.
TEST(RetryTurnsTest, OnlyACallerThatWaitedAsToldIsDue) {
    FixedClock clock(1000000);
    Clock::install(&clock);
    RetryTurns turns(1000, 2000, 100);
    EXPECT_EQ(turns.arrive("a"), Standing::Fresh);
    turns.toldToWait("a");
    clock.advance(600);
    EXPECT_EQ(turns.arrive("a"), Standing::Early);
    clock.advance(600);
    EXPECT_EQ(turns.arrive("a"), Standing::Early) << "the early return did not start the wait over";
    clock.advance(1000);
    EXPECT_EQ(turns.arrive("a"), Standing::Due);
    EXPECT_EQ(turns.waiting(), 1u);
    turns.served("a");
    EXPECT_EQ(turns.arrive("a"), Standing::Fresh);

    turns.toldToWait("b");
    clock.advance(3000);
    EXPECT_EQ(turns.waiting(), 0u);
    EXPECT_EQ(turns.arrive("b"), Standing::Fresh);
    Clock::install(nullptr);
}

}  // namespace
}  // namespace qv::test
