/*
 * Runs one delayed call at a time on a worker thread started by the first `startOnce`, with the
 * pending call, deadline and stop flag shared under `mutex_`.
 */
#include "services/sync/ThreadSyncTimer.h"

namespace qv {

void ThreadSyncTimer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_ = nullptr;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ThreadSyncTimer::startOnce(std::chrono::milliseconds delay, std::function<void()> fire) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        pending_ = std::move(fire);
        deadline_ = std::chrono::steady_clock::now() + delay;
        if (!worker_.joinable()) worker_ = std::thread([this] { loop(); });
    }
    wake_.notify_all();
}

void ThreadSyncTimer::loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_) {
            wake_.wait(lock);
            continue;
        }
        // A wake-up means a new call, a new deadline or a stop, so everything is looked at again.
        if (wake_.wait_until(lock, deadline_) == std::cv_status::no_timeout) continue;
        // The call may have been replaced just as the old deadline ran out.
        if (!pending_ || std::chrono::steady_clock::now() < deadline_) continue;
        auto fire = std::move(pending_);
        pending_ = nullptr;
        // Unlocked so that `fire` can itself call `startOnce`.
        lock.unlock();
        fire();
        lock.lock();
    }
}

}  // namespace qv
