#include "server/RetryTurns.h"

#include "base/Clock.h"

namespace qv {

RetryTurns::Standing RetryTurns::arrive(const std::string& caller) {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    dropPassed(now);
    const auto found = turns_.find(caller);
    if (found == turns_.end()) return Standing::Fresh;
    if (now >= found->second.toldAt + waitMs_) return Standing::Due;
    tellLocked(caller, now);
    return Standing::Early;
}

void RetryTurns::toldToWait(const std::string& caller) {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    dropPassed(now);
    tellLocked(caller, now);
}

void RetryTurns::served(const std::string& caller) {
    std::lock_guard guard(mutex_);
    const auto found = turns_.find(caller);
    if (found != turns_.end()) erase(found);
}

std::size_t RetryTurns::waiting() {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    dropPassed(now);
    return turns_.size();
}

void RetryTurns::tellLocked(const std::string& caller, std::int64_t now) {
    auto found = turns_.find(caller);
    if (found == turns_.end()) {
        while (!turns_.empty() && turns_.size() >= maxKeys_) erase(turns_.find(byTelling_.front()));
        byTelling_.push_back(caller);
        found = turns_.emplace(caller, Turn{now, std::prev(byTelling_.end())}).first;
    }
    found->second.toldAt = now;
    byTelling_.splice(byTelling_.end(), byTelling_, found->second.place);
}

void RetryTurns::dropPassed(std::int64_t now) {
    // Callers are in the order they were told, so once one is still waited for, so are the rest.
    while (!byTelling_.empty()) {
        const auto oldest = turns_.find(byTelling_.front());
        if (oldest->second.toldAt + waitMs_ + graceMs_ > now) return;
        erase(oldest);
    }
}

void RetryTurns::erase(std::unordered_map<std::string, Turn>::iterator found) {
    byTelling_.erase(found->second.place);
    turns_.erase(found);
}

}  // namespace qv
