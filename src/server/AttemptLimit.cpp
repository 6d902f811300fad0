#include "server/AttemptLimit.h"

#include "base/Clock.h"

namespace qv {

std::optional<std::int64_t> AttemptLimit::admit(const std::string& key) {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    dropExpired(now);
    auto found = attempts_.find(key);
    if (found == attempts_.end()) {
        if (attempts_.size() >= maxKeys_) {
            attempts_.erase(byLastAttempt_.front());
            byLastAttempt_.pop_front();
        }
        byLastAttempt_.push_back(key);
        found = attempts_.emplace(key, Entry{{}, std::prev(byLastAttempt_.end())}).first;
    }
    Entry& entry = found->second;
    byLastAttempt_.splice(byLastAttempt_.end(), byLastAttempt_, entry.place);
    while (!entry.times.empty() && entry.times.front() <= now - windowMs_) entry.times.pop_front();
    if (static_cast<int>(entry.times.size()) >= maxAttempts_) return entry.times.front() + windowMs_ - now;
    entry.times.push_back(now);
    return std::nullopt;
}

void AttemptLimit::clear(const std::string& key) {
    std::lock_guard guard(mutex_);
    const auto found = attempts_.find(key);
    if (found == attempts_.end()) return;
    byLastAttempt_.erase(found->second.place);
    attempts_.erase(found);
}

void AttemptLimit::takeBack(const std::string& key) {
    std::lock_guard guard(mutex_);
    const auto found = attempts_.find(key);
    if (found != attempts_.end() && !found->second.times.empty()) found->second.times.pop_back();
}

std::size_t AttemptLimit::size() const {
    std::lock_guard guard(mutex_);
    return attempts_.size();
}

void AttemptLimit::dropExpired(std::int64_t now) {
    // The least recently tried key goes first; once one is still within its window, so are all
    // tried after it.
    while (!byLastAttempt_.empty()) {
        const auto oldest = attempts_.find(byLastAttempt_.front());
        if (!oldest->second.times.empty() && oldest->second.times.back() > now - windowMs_) return;
        attempts_.erase(oldest);
        byLastAttempt_.pop_front();
    }
}

}  // namespace qv
