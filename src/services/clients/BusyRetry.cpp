#include "services/clients/BusyRetry.h"

namespace qv {

void BusyRetry::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stopped_.notify_all();
}

std::string BusyRetry::busyWords(std::chrono::seconds wait) {
    return "The server is busy; trying again in " + std::to_string(wait.count()) + " s";
}

std::optional<std::chrono::seconds> BusyRetry::waitBefore(const ServerStatusError& refusal, int attempt) const {
    if (refusal.status() != 503 || attempt >= maxAttempts_) return std::nullopt;
    const std::optional<std::chrono::seconds> wait = refusal.retryAfter();
    if (!wait || *wait > maxWait_) return std::nullopt;
    return wait;
}

bool BusyRetry::pause(std::chrono::seconds wait) {
    std::unique_lock lock(mutex_);
    return !stopped_.wait_for(lock, wait, [this] { return stopping_; });
}

}  // namespace qv
