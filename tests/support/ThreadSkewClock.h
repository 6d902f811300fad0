#pragma once

#include "base/Clock.h"

#include <atomic>
#include <cstdint>

namespace qv {

// One clock for several simulated machines in one process: a shared time that stands still until
// moved, read with the skew of the machine the calling thread plays. Threads that set no skew
// (the stand-in server's) read the shared time itself. Installed for the life of the object.
class ThreadSkewClock : public Clock {
public:
    explicit ThreadSkewClock(std::int64_t ms) : ms_(ms) { Clock::install(this); }
    ~ThreadSkewClock() override {
        Clock::install(nullptr);
        skew_ = 0;
    }
    ThreadSkewClock(const ThreadSkewClock&) = delete;
    ThreadSkewClock& operator=(const ThreadSkewClock&) = delete;

    std::int64_t nowMs() const override { return ms_.load() + skew_; }
    void advance(std::int64_t ms) { ms_.fetch_add(ms); }
    // How far the calling thread's machine is ahead of (positive) or behind the shared time.
    static void setThreadSkew(std::int64_t ms) { skew_ = ms; }

private:
    std::atomic<std::int64_t> ms_;
    static inline thread_local std::int64_t skew_ = 0;
};

}  // namespace qv
