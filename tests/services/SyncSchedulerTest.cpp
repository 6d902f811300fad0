/*
 * Checks when sync runs start: the scheduler's shared delay and back-off, the limit on foreground
 * runs, the resume observer and the real thread timer. In the scheduler tests time moves only by
 * hand: firing the manual timer advances the fixed clock by the requested delay and then calls the
 * scheduler, whose run callback notes the company and the time. Companies listed as failing make
 * that callback throw, which drives the retries. The last test alone uses a real timer and a
 * second thread.
 */
#include "base/AppError.h"
#include "services/sync/AppLifecycleObserver.h"
#include "services/sync/SyncJob.h"
#include "services/sync/SyncScheduler.h"
#include "services/sync/SyncTimer.h"
#include "services/sync/ThreadSyncTimer.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <set>
#include <stdexcept>

namespace qv::test {
namespace {

// A timer that fires only when the test says so, after moving the clock by its delay.
class ManualTimer : public SyncTimer {
public:
    explicit ManualTimer(FixedClock& clock) : clock_(clock) {}
    // Keeps a single callback: a later start replaces the one still waiting.
    void startOnce(std::chrono::milliseconds delay, std::function<void()> fire) override {
        ++starts;
        delay_ = delay;
        pending_ = std::move(fire);
    }
    bool pending() const { return static_cast<bool>(pending_); }
    // The callback is taken out before it runs because it may call startOnce again, and clearing
    // afterwards would lose that new start. The clock moves first so the callback sees the time it
    // was due. Call it only while a callback is pending; an empty one throws
    // std::bad_function_call.
    void fire() {
        auto fire = std::move(pending_);
        pending_ = nullptr;
        clock_.advance(delay_.count());
        fire();
    }
    int starts = 0;

private:
    FixedClock& clock_;
    std::chrono::milliseconds delay_{0};
    std::function<void()> pending_;
};

// Member order matters: the timer refers to the clock, and the scheduler, declared last, is
// destroyed before the timer and the lists its callback writes to.
class SyncSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    // The installed clock is a fixture member, so it is uninstalled before that member goes.
    void TearDown() override { Clock::install(nullptr); }

    FixedClock clock{0};
    ManualTimer timer{clock};
    std::vector<std::pair<std::string, std::int64_t>> runs;
    std::set<std::string> failing;
    SyncScheduler scheduler{timer, [this](const std::string& company) {
        // Noted before the throw, so failed tries count as runs too.
        runs.emplace_back(company, clock.nowMs());
        if (failing.count(company)) throw AppError("cannot open the database");
    }};
};

TEST_F(SyncSchedulerTest, WritesWithinTheDelayShareOneRun) {
    scheduler.markDirty("c1");
    clock.advance(1000);
    scheduler.markDirty("c2");
    scheduler.markDirty("c1");
    EXPECT_EQ(timer.starts, 1);
    // Undoes the 1000 ms above, so that the 5000 ms delay ends at 5000 and not at 6000.
    clock.set(0);
    timer.fire();
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, std::int64_t>>{{"c1", 5000}, {"c2", 5000}}));
    EXPECT_TRUE(scheduler.dirtyCompanies().empty());
    EXPECT_FALSE(timer.pending());
}

TEST_F(SyncSchedulerTest, AFailingCompanyBacksOffThenIsLeftAloneAfterAnHour) {
    EXPECT_EQ(SyncScheduler::backoffFor(1).count(), 5);
    failing.insert("c1");
    scheduler.markDirty("c1");
    while (timer.pending() && runs.size() < 1000) timer.fire();
    std::vector<std::int64_t> seconds;
    for (const auto& run : runs) seconds.push_back(run.second / 1000);
    // Retries at the first 5-second tick after 5, 5, 8, 16, 32, then every 60 s.
    const std::vector<std::int64_t> start(seconds.begin(), seconds.begin() + 8);
    // After the failure at 15 s the wait of 8 s ends at 23, so the try falls on the tick at 25; 16
    // s more gives 41, hence 45, and 32 s more gives 77, hence 80.
    EXPECT_EQ(start, (std::vector<std::int64_t>{5, 10, 15, 25, 45, 80, 140, 200}));
    EXPECT_LE(seconds.back(), 5 + 3600);
    // Steps of 60 s from 80 reach 3560, the last try within an hour of the first failure at 5 s.
    EXPECT_GT(seconds.back(), 5 + 3600 - 60);
    EXPECT_FALSE(timer.pending());
    // Given up for now but not forgotten: the company stays dirty while no timer is pending.
    EXPECT_EQ(scheduler.dirtyCompanies(), std::vector<std::string>{"c1"});

    // A new write makes it eligible again at the next run.
    failing.clear();
    const std::size_t before = runs.size();
    scheduler.markDirty("c1");
    EXPECT_EQ(scheduler.failureCount("c1"), 0);
    timer.fire();
    EXPECT_EQ(runs.size(), before + 1);
    EXPECT_TRUE(scheduler.dirtyCompanies().empty());
}

TEST_F(SyncSchedulerTest, AWriteDuringBackOffEndsIt) {
    failing.insert("c1");
    scheduler.markDirty("c1");
    timer.fire();
    timer.fire();
    timer.fire();  // third failure: next try 8 s later
    ASSERT_EQ(scheduler.failureCount("c1"), 3);
    scheduler.markDirty("c1");
    // With the retry time still set, the tick at 20 s would pass the company over, as its wait
    // ends at 23 s.
    EXPECT_EQ(scheduler.nextRetryAt("c1"), std::nullopt);
    const std::size_t before = runs.size();
    timer.fire();
    EXPECT_EQ(runs.size(), before + 1);
}

TEST_F(SyncSchedulerTest, ForegroundSyncRunsAtMostEvery30Seconds) {
    // The time of the last run is kept by SyncJob itself, not by this fixture, so it is cleared
    // before and after.
    SyncJob::reset();
    int ran = 0;
    const auto action = [&] { ++ran; };
    struct Step { std::int64_t at; bool runs; };
    // The refused call at 45 s must not restart the interval: 60 s is allowed because the last
    // real run was at 30 s.
    for (const Step step : {Step{0, true}, Step{29'999, false}, Step{30'000, true}, Step{45'000, false},
                            Step{60'000, true}}) {
        clock.set(step.at);
        EXPECT_EQ(SyncJob::runForegroundSync(action), step.runs) << step.at;
    }
    EXPECT_EQ(ran, 3);
    SyncJob::reset();
}

TEST_F(SyncSchedulerTest, ResumeStartsOneActionAtATime) {
    std::vector<std::function<void()>> launched;
    int ran = 0;
    bool fail = false;
    AppLifecycleObserver observer(
        [&] {
            ++ran;
            if (fail) throw std::runtime_error("sync crashed");
        },
        [&](std::function<void()> task) { launched.push_back(std::move(task)); });

    observer.didChangeAppLifecycleState(AppLifecycleState::Paused);
    observer.didChangeAppLifecycleState(AppLifecycleState::Inactive);
    EXPECT_TRUE(launched.empty());
    observer.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    observer.didChangeAppLifecycleState(AppLifecycleState::Resumed);  // still running: ignored
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_TRUE(observer.isRunning());
    launched[0]();
    EXPECT_FALSE(observer.isRunning());

    fail = true;
    observer.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    ASSERT_EQ(launched.size(), 2u);
    // The exception passes through the task, yet the running mark is cleared, so a crashed sync
    // does not block the next resume.
    EXPECT_THROW(launched[1](), std::runtime_error);
    EXPECT_FALSE(observer.isRunning());
    EXPECT_EQ(ran, 2);

    // The window that owns an observer may close while its task still waits for a worker: the
    // task runs all the same and touches nothing of the observer.
    fail = false;
    auto closed = std::make_unique<AppLifecycleObserver>([&] { ++ran; },
                                                         [&](std::function<void()> task) { launched.push_back(std::move(task)); });
    closed->didChangeAppLifecycleState(AppLifecycleState::Resumed);
    closed.reset();
    ASSERT_EQ(launched.size(), 3u);
    launched[2]();
    EXPECT_EQ(ran, 3);
}

TEST(ThreadSyncTimerTest, FiresOnceOffTheCallersThreadAndALaterStartReplacesAPendingOne) {
    ThreadSyncTimer timer;
    std::promise<std::thread::id> fired;
    int firstCalls = 0;
    timer.startOnce(std::chrono::milliseconds(200), [&] { ++firstCalls; });
    timer.startOnce(std::chrono::milliseconds(10), [&] { fired.set_value(std::this_thread::get_id()); });
    // Safe to ask for after the start: a value set earlier waits in the promise's shared state.
    auto result = fired.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_NE(result.get(), std::this_thread::get_id());
    // The timer is declared before the promise and the counter and so outlives them; it is stopped
    // while both still exist.
    timer.stop();
    EXPECT_EQ(firstCalls, 0);
}

}  // namespace
}  // namespace qv::test
