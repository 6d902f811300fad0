#include "services/clients/BusyRetry.h"

#include <algorithm>

namespace qv {

namespace {
// How often a wait looks at the clock: the process clock may be a test's, which no timer follows.
constexpr std::chrono::milliseconds kBusyRetryLook{50};
}  // namespace

void BusyRetry::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stopped_.notify_all();
}

bool BusyRetry::stopped() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

std::string BusyRetry::busyWords(std::chrono::seconds wait, std::chrono::milliseconds waited) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    const std::string ss = std::to_string(seconds % 60);
    return "The server is busy; trying again in " + std::to_string(wait.count()) + " s (waiting " +
           std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss + ")";
}

std::optional<std::chrono::seconds> BusyRetry::waitBefore(const ServerStatusError& refusal,
                                                          std::chrono::milliseconds waited) const {
    if (refusal.status() != 503) return std::nullopt;
    const std::optional<std::chrono::seconds> told = refusal.retryAfter();
    if (!told || *told > kMaxWait) return std::nullopt;
    // A server asking to be called again at once is still given a second: calls in a tight loop
    // would only add to what keeps it busy.
    const std::chrono::seconds wait = std::max(*told, std::chrono::seconds{1});
    if (waited + wait > maxWaiting_) return std::nullopt;
    return wait;
}

bool BusyRetry::pauseUntil(std::int64_t untilMs) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return false;
        const std::int64_t now = Clock::steady();
        if (now >= untilMs) return true;
        stopped_.wait_for(lock, std::min(kBusyRetryLook, std::chrono::milliseconds(untilMs - now)));
    }
}

}  // namespace qv
