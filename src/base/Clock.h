#pragma once

#include <cstdint>

namespace qv {

// Source of the current time, in milliseconds since the epoch. Process-wide so records and
// repositories can stamp rows; tests replace it with a fixed or stepping clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;

    // The clock in force (the system clock unless a test installed another).
    static const Clock& current();
    // Installs `clock` (not owned) for the whole process; nullptr restores the system clock.
    static void install(const Clock* clock);
    static std::int64_t now() { return current().nowMs(); }
};

class SystemClock : public Clock {
public:
    std::int64_t nowMs() const override;
};

}  // namespace qv
