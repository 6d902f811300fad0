#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

// At most `maxAttempts` attempts per key within a sliding window of `windowMs` (server clock
// time). Guards the endpoints that anyone can call, such as sign-in per account and reset codes
// per address. Thread-safe.
class AttemptLimit {
public:
    AttemptLimit(int maxAttempts, std::int64_t windowMs) : maxAttempts_(maxAttempts), windowMs_(windowMs) {}

    // Counts an attempt for `key`; when the window already holds the most allowed, nothing is
    // counted and the milliseconds until the next attempt may be made are returned instead.
    std::optional<std::int64_t> admit(const std::string& key);
    // Forgets the attempts of `key` (a sign-in that succeeded).
    void clear(const std::string& key);

private:
    void dropExpired(std::int64_t now);

    const int maxAttempts_;
    const std::int64_t windowMs_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::int64_t>> attempts_;
};

}  // namespace qv
