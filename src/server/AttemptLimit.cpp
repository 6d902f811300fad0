#include "server/AttemptLimit.h"

#include "base/Clock.h"

namespace qv {

namespace {

// Keys are dropped once their attempts have all expired, checked when the map grows past this,
// so keys that are never tried again do not pile up.
constexpr std::size_t kSweepAbove = 1024;

}  // namespace

std::optional<std::int64_t> AttemptLimit::admit(const std::string& key) {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    if (attempts_.size() > kSweepAbove) dropExpired(now);
    auto& times = attempts_[key];
    while (!times.empty() && times.front() <= now - windowMs_) times.pop_front();
    if (static_cast<int>(times.size()) >= maxAttempts_) return times.front() + windowMs_ - now;
    times.push_back(now);
    return std::nullopt;
}

void AttemptLimit::clear(const std::string& key) {
    std::lock_guard guard(mutex_);
    attempts_.erase(key);
}

void AttemptLimit::dropExpired(std::int64_t now) {
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        if (it->second.empty() || it->second.back() <= now - windowMs_) {
            it = attempts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qv
