#pragma once

#include "services/sync/SyncTimer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

// Fires on one worker thread of its own, so the syncs it starts never block the interface.
class ThreadSyncTimer : public SyncTimer {
public:
    ThreadSyncTimer() = default;
    ~ThreadSyncTimer() override { stop(); }
    ThreadSyncTimer(const ThreadSyncTimer&) = delete;
    ThreadSyncTimer& operator=(const ThreadSyncTimer&) = delete;

    void startOnce(std::chrono::milliseconds delay, std::function<void()> fire) override;
    // Drops a pending call and waits for a running one; later calls are ignored.
    void stop();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> pending_;
    std::chrono::steady_clock::time_point deadline_;
    bool stopping_ = false;
    std::thread worker_;

    void loop();
};

}  // namespace qv
