#pragma once

#include <cstdint>
#include <functional>

namespace qv {

// Throttles the syncs the application starts by itself to one every 30 seconds.
class SyncJob {
public:
    static constexpr std::int64_t kMinIntervalMs = 30'000;

    // Runs `action` and waits for it when none ran in the last 30 s (counted from its start);
    // otherwise does nothing. True when the action ran. Its failure passes on.
    static bool runForegroundSync(const std::function<void()>& action);
    // Forgets the last run (tests).
    static void reset();
};

}  // namespace qv
