#pragma once

#include "base/Clock.h"

#include <atomic>

namespace qv {

// A clock that stands still until moved; for tests and deterministic tools.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t ms = 0) : ms_(ms) {}
    std::int64_t nowMs() const override { return ms_.load(); }
    void set(std::int64_t ms) { ms_.store(ms); }
    void advance(std::int64_t ms) { ms_.fetch_add(ms); }

private:
    std::atomic<std::int64_t> ms_;
};

}  // namespace qv
