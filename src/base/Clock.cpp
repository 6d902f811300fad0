/*
 * Supplies the time in milliseconds from a replaceable clock: current() gives the installed one,
 * or a shared system clock if none is set.
 */
#include "base/Clock.h"

#include <atomic>
#include <chrono>

namespace qv {

namespace {
std::atomic<const Clock*> installedClock{nullptr};
}

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::steadyMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& Clock::current() {
    static const SystemClock systemClock;
    const Clock* clock = installedClock.load();
    return clock ? *clock : systemClock;
}

// Only the pointer is stored, so the clock must outlive its installation; null restores the system
// clock.
void Clock::install(const Clock* clock) { installedClock.store(clock); }

}  // namespace qv
