#include "server/RetryTurns.h"

#include "base/Clock.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Standing = RetryTurns::Standing;

// A caller back before its time waits again from then, so retrying at once never makes it due;
// one back as told is due until the time it is kept after its time has passed, then it is new again.
TEST(RetryTurnsTest, OnlyACallerThatWaitedAsToldIsDue) {
    FixedClock clock(1000000);
    Clock::install(&clock);
    RetryTurns turns(1000, 2000, 100, 2);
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

// A caller back late keeps its place while the line keeps it; one back early goes behind those
// told since. Of those present, room goes first to the earliest in line, and past the most that
// may wait, the latest is sent away.
TEST(RetryTurnsTest, PresentCallersAreServedInTheOrderTheyWereFirstTold) {
    FixedClock clock(1000000);
    Clock::install(&clock);
    RetryTurns turns(1000, 60000, 100, 2);
    for (const char* caller : {"a", "b", "c"}) turns.toldToWait(caller);
    clock.advance(8000);
    EXPECT_EQ(turns.arrive("a"), Standing::Due) << "a caller eight seconds late lost its place";
    turns.toldToWait("a");
    EXPECT_EQ(turns.arrive("b"), Standing::Due);
    turns.toldToWait("b");
    clock.advance(500);
    EXPECT_EQ(turns.arrive("b"), Standing::Early);
    clock.advance(1000);
    EXPECT_EQ(turns.arrive("b"), Standing::Due);
    EXPECT_EQ(turns.arrive("c"), Standing::Due);

    ASSERT_TRUE(turns.enter("b"));
    ASSERT_TRUE(turns.enter("c"));
    EXPECT_EQ(turns.presentAhead("c"), 0u) << "b went behind c when it came back early";
    EXPECT_EQ(turns.presentAhead("b"), 1u);
    ASSERT_TRUE(turns.enter("a"));
    EXPECT_EQ(turns.present(), 2u);
    EXPECT_EQ(turns.presentAhead("a"), 0u);
    EXPECT_EQ(turns.presentAhead("b"), std::nullopt) << "the latest in line was not sent away";
    turns.leave("a");
    EXPECT_EQ(turns.presentAhead("c"), 0u);
    turns.served("c");
    EXPECT_EQ(turns.present(), 0u);
    EXPECT_EQ(turns.waiting(), 2u);
    Clock::install(nullptr);
}

// However many callers are told, the line holds at most its bound, forgetting the one told
// longest ago.
TEST(RetryTurnsTest, TheLineHoldsNoMoreCallersThanItsBound) {
    FixedClock clock(1000000);
    Clock::install(&clock);
    RetryTurns turns(1000, 60000, 3, 2);
    for (const char* caller : {"a", "b", "c", "d"}) {
        turns.toldToWait(caller);
        clock.advance(10);
    }
    EXPECT_EQ(turns.waiting(), 3u);
    clock.advance(1000);
    EXPECT_EQ(turns.arrive("a"), Standing::Fresh);
    EXPECT_EQ(turns.arrive("b"), Standing::Due);
    Clock::install(nullptr);
}

}  // namespace
}  // namespace qv::test
