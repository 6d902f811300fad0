#pragma once

#include "base/Clock.h"

#include <chrono>
#include <cstdint>

namespace qv {

// A clock that starts at a chosen instant and runs from there at the pace of the machine's steady
// clock: a test lives on the calendar day it chose, whatever day it runs, while time still passes
// for stamps and expiries. At a `pace` above 1 it runs that many times faster, so a test lives
// through minutes of waiting in seconds. Installed for the life of the object.
class RunningClock : public Clock {
public:
    explicit RunningClock(std::int64_t startMs, int pace = 1)
        : startMs_(startMs), pace_(pace), started_(std::chrono::steady_clock::now()) {
        Clock::install(this);
    }
    ~RunningClock() override { Clock::install(nullptr); }
    RunningClock(const RunningClock&) = delete;
    RunningClock& operator=(const RunningClock&) = delete;

    std::int64_t nowMs() const override {
        const auto elapsed = std::chrono::steady_clock::now() - started_;
        return startMs_ + pace_ * std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    }

private:
    std::int64_t startMs_;
    std::int64_t pace_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace qv
