#pragma once

#include "support/FixedClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qv {

// Simulated time that stands still until moved, as a steady clock reads it, and the machine's
// date and time, which a person may set apart from it: what is timed on the steady clock keeps
// its pace whatever the date says.
class SetTimeClock : public FixedClock {
public:
    using FixedClock::FixedClock;
    std::int64_t nowMs() const override { return FixedClock::nowMs() + setBy_.load(); }
    std::int64_t steadyMs() const override { return FixedClock::nowMs(); }
    // Sets the date and time `by` away from the steady time (negative: back).
    void setTimeBy(std::chrono::milliseconds by) { setBy_.store(by.count()); }

private:
    std::atomic<std::int64_t> setBy_{0};
};

}  // namespace qv
