#pragma once

#include <chrono>
#include <functional>

namespace qv {

// A one-shot delay for the sync scheduler; tests install one they fire by hand.
class SyncTimer {
public:
    virtual ~SyncTimer() = default;
    // Calls `fire` once, `delay` from now, off the caller's thread. A call while one is pending
    // replaces it.
    virtual void startOnce(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

}  // namespace qv
