#include "server/AttemptLimit.h"

#include "base/Clock.h"

namespace qv {

std::optional<std::int64_t> AttemptLimit::admit(const std::string& key) {
    // A window is a span of time, timed on a clock that setting the machine's time does not move:
    // on the wall clock, a clock set back an hour doubled every wait, and one set forward ended it.
    const std::int64_t now = Clock::steady();
    std::lock_guard guard(mutex_);
    dropExpired(now);
    auto found = attempts_.find(key);
    if (found == attempts_.end()) {
        const std::size_t needed = entryBytes(key);
        while (!attempts_.empty() && (attempts_.size() >= maxKeys_ || bytes_ + needed > maxBytes_)) dropOldest();
        byLastAttempt_.push_back(key);
        found = attempts_.emplace(key, Entry{{}, std::prev(byLastAttempt_.end())}).first;
        found->second.times.reserve(static_cast<std::size_t>(maxAttempts_));
        bytes_ += needed;
    }
    Entry& entry = found->second;
    byLastAttempt_.splice(byLastAttempt_.end(), byLastAttempt_, entry.place);
    std::size_t passed = 0;
    while (passed < entry.times.size() && entry.times[passed] <= now - windowMs_) ++passed;
    entry.times.erase(entry.times.begin(), entry.times.begin() + static_cast<std::ptrdiff_t>(passed));
    if (static_cast<int>(entry.times.size()) >= maxAttempts_) return entry.times.front() + windowMs_ - now;
    entry.times.push_back(now);
    return std::nullopt;
}

void AttemptLimit::clear(const std::string& key) {
    std::lock_guard guard(mutex_);
    const auto found = attempts_.find(key);
    if (found != attempts_.end()) erase(found);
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

std::size_t AttemptLimit::bytes() const {
    std::lock_guard guard(mutex_);
    return bytes_;
}

std::size_t AttemptLimit::entryBytes(const std::string& key) const {
    // The key is held twice, in the table and in the order of attempts, beside the nodes that hold
    // them and room for its counts.
    constexpr std::size_t kNodes = 2 * sizeof(std::string) + sizeof(Entry) + 6 * sizeof(void*);
    return 2 * key.size() + kNodes + static_cast<std::size_t>(maxAttempts_) * sizeof(std::int64_t);
}

void AttemptLimit::dropExpired(std::int64_t now) {
    // The least recently tried key goes first; once one is still within its window, so are all
    // tried after it.
    while (!byLastAttempt_.empty()) {
        const auto oldest = attempts_.find(byLastAttempt_.front());
        if (!oldest->second.times.empty() && oldest->second.times.back() > now - windowMs_) return;
        erase(oldest);
    }
}

void AttemptLimit::dropOldest() { erase(attempts_.find(byLastAttempt_.front())); }

void AttemptLimit::erase(std::map<std::string, Entry>::iterator found) {
    bytes_ -= entryBytes(found->first);
    byLastAttempt_.erase(found->second.place);
    attempts_.erase(found);
}

}  // namespace qv
