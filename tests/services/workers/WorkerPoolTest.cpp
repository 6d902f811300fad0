#include "services/workers/WorkerPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// Work that, like a call waiting on a silent server, holds its thread until let go.
class HeldWork {
public:
    // The work touches this object until it ends.
    ~HeldWork() {
        letGo();
        WorkerPool::instance().waitForIdle(std::chrono::minutes(1));
    }

    void start(int count) {
        for (int i = 0; i < count; ++i) {
            WorkerPool::instance().start([this] {
                std::unique_lock lock(mutex_);
                ++begun_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return letGo_; });
            });
        }
    }

    // Whether `count` of them are running at once within `within`.
    bool running(int count, std::chrono::milliseconds within) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return begun_ >= count; });
    }

    void letGo() {
        std::lock_guard lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int begun_ = 0;
    bool letGo_ = false;
};

// Each call waiting on a silent server holds a thread of the pool: a third runs beside two held
// ones instead of waiting its turn behind them. A wait for the pool to be idle ends when the last
// work does, not when its own time runs out, so the program ends as soon as its workers have.
// The bounds below only tell a hang from a wait: a sound pool takes milliseconds.
TEST(WorkerPoolTest, HeldWorkRunsSideBySideAndTheWaitForIdleEndsWithTheLast) {
    WorkerPool& pool = WorkerPool::instance();
    HeldWork held;
    held.start(3);
    EXPECT_TRUE(held.running(3, 30s)) << "a third work waited behind two held ones";
    EXPECT_FALSE(pool.idle());
    EXPECT_FALSE(pool.waitForIdle(50ms));

    // Let go once the wait below has begun, so that only being told can end it early.
    std::thread letGo([&held] {
        std::this_thread::sleep_for(200ms);
        held.letGo();
    });
    const auto waited = std::chrono::steady_clock::now();
    EXPECT_TRUE(pool.waitForIdle(1min));
    EXPECT_LT(std::chrono::steady_clock::now() - waited, 20s) << "the wait was never told the pool was idle";
    letGo.join();
    EXPECT_TRUE(pool.idle());
}

}  // namespace
}  // namespace qv::test
