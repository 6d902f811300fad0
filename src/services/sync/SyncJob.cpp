#include "services/sync/SyncJob.h"

#include "base/Clock.h"

#include <mutex>
#include <optional>

namespace qv {

namespace {

std::mutex lastRunMutex;
std::optional<std::int64_t> lastRun;

// Claims the slot under the lock so two callers at once cannot both run.
bool claim(std::int64_t now) {
    std::lock_guard lock(lastRunMutex);
    if (lastRun && now - *lastRun < SyncJob::kMinIntervalMs) return false;
    lastRun = now;
    return true;
}

}  // namespace

bool SyncJob::runForegroundSync(const std::function<void()>& action) {
    if (!claim(Clock::now())) return false;
    action();
    return true;
}

void SyncJob::reset() {
    std::lock_guard lock(lastRunMutex);
    lastRun.reset();
}

}  // namespace qv
