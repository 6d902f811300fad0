#pragma once

#include <cstdint>

namespace qv {

// Source of the current time, in milliseconds since the epoch. Process-wide so records and
// repositories can stamp rows; tests replace it with a fixed or stepping clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // Milliseconds from an arbitrary start on a clock that setting the machine's time does not
    // move, for timing waits. A test's clock keeps one time for both, so simulated time passes
    // for waits too.
    virtual std::int64_t steadyMs() const { return nowMs(); }

    // The clock in force (the system clock unless a test installed another).
    static const Clock& current();
    // Installs `clock` (not owned) for the whole process; nullptr restores the system clock.
    static void install(const Clock* clock);
    static std::int64_t now() { return current().nowMs(); }
    static std::int64_t steady() { return current().steadyMs(); }
};

class SystemClock : public Clock {
public:
    std::int64_t nowMs() const override;
    std::int64_t steadyMs() const override;
};

}  // namespace qv
