/*
 * Keeps callers in line for room and tracks which of them are waiting on the spot. `toldToWait`
 * adds a caller, `arrive` judges its return, `enter` makes it present and `served` removes it.
 * Turns, telling order and presence are changed together under one mutex. The helpers that take no
 * lock expect it to be held.
 */
#include "server/RetryTurns.h"

#include "base/Clock.h"

#include <iterator>

namespace qv {

RetryTurns::Standing RetryTurns::arrive(const std::string& caller) {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    dropPassed(now);
    const auto found = turns_.find(caller);
    if (found == turns_.end()) return Standing::Fresh;
    // With a wait of 5000, a caller told at 1000 is due from 6000. Back at 3000 it is early, and
    // its time moves to 8000.
    if (now >= found->second.toldAt + waitMs_) return Standing::Due;
    tellLocked(caller, now, false);
    return Standing::Early;
}

void RetryTurns::toldToWait(const std::string& caller) {
    const std::int64_t now = Clock::now();
    std::lock_guard guard(mutex_);
    dropPassed(now);
    tellLocked(caller, now, true);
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

void RetryTurns::tellLocked(const std::string& caller, std::int64_t now, bool keepPlace) {
    auto found = turns_.find(caller);
    if (found == turns_.end()) {
        while (!turns_.empty() && turns_.size() >= maxKeys_) erase(turns_.find(byTelling_.front()));
        byTelling_.push_back(caller);
        found = turns_.emplace(caller, Turn{now, nextPlace_++, std::prev(byTelling_.end())}).first;
    } else if (!keepPlace) {
        // Presence is filed under the old place, so it has to go before the place changes.
        leaveLocked(found->second.place);
        found->second.place = nextPlace_++;
    }
    found->second.toldAt = now;
    // Splicing moves the node without copying it, so the iterator kept in the turn stays valid.
    byTelling_.splice(byTelling_.end(), byTelling_, found->second.telling);
}

void RetryTurns::dropPassed(std::int64_t now) {
    // Callers are in the order they were told, so once one is still waited for, so are the rest.
    while (!byTelling_.empty()) {
        const auto oldest = turns_.find(byTelling_.front());
        if (oldest->second.toldAt + waitMs_ + keepMs_ > now) return;
        erase(oldest);
    }
}

void RetryTurns::erase(std::map<std::string, Turn>::iterator found) {
    // The turn holds both the place and the list position, so it is erased last.
    leaveLocked(found->second.place);
    byTelling_.erase(found->second.telling);
    turns_.erase(found);
}

bool RetryTurns::enter(const std::string& caller) {
    std::lock_guard guard(mutex_);
    const auto found = turns_.find(caller);
    if (found == turns_.end()) return false;
    const std::int64_t place = found->second.place;
    present_.emplace(place, caller);
    // The map is ordered by place, so its last entry is the latest in line. Sending it away also
    // wakes the pausing threads, so that caller can notice.
    if (present_.size() > maxPresent_) leaveLocked(std::prev(present_.end())->first);
    return present_.count(place) > 0;
}

std::optional<std::size_t> RetryTurns::presentAhead(const std::string& caller) {
    std::lock_guard guard(mutex_);
    const auto found = turns_.find(caller);
    if (found == turns_.end()) return std::nullopt;
    const auto mine = present_.find(found->second.place);
    if (mine == present_.end()) return std::nullopt;
    return static_cast<std::size_t>(std::distance(present_.begin(), mine));
}

std::size_t RetryTurns::present() {
    std::lock_guard guard(mutex_);
    return present_.size();
}

void RetryTurns::leave(const std::string& caller) {
    std::lock_guard guard(mutex_);
    const auto found = turns_.find(caller);
    if (found != turns_.end()) leaveLocked(found->second.place);
}

void RetryTurns::pause(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    // The mutex is released while waiting. Wakeups may be spurious or concern another caller, so
    // callers must look at their standing again afterwards.
    left_.wait_for(lock, pause);
}

void RetryTurns::leaveLocked(std::int64_t place) {
    if (present_.erase(place) > 0) left_.notify_all();
}

}  // namespace qv
