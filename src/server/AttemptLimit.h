#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace qv {

// At most `maxAttempts` attempts per key within a sliding window of `windowMs` (server clock
// time). Guards the endpoints that anyone can call, such as sign-in per address and account and
// reset codes per address. Holds at most `maxKeys` keys: keys whose window has passed go first,
// found without looking at the others, and beyond that the key tried least recently, so callers
// inventing keys cannot grow it without end. Thread-safe.
class AttemptLimit {
public:
    AttemptLimit(int maxAttempts, std::int64_t windowMs, std::size_t maxKeys = 100000)
        : maxAttempts_(maxAttempts), windowMs_(windowMs), maxKeys_(maxKeys) {}

    // Counts an attempt for `key`; when the window already holds the most allowed, nothing is
    // counted and the milliseconds until the next attempt may be made are returned instead.
    std::optional<std::int64_t> admit(const std::string& key);
    // Forgets the attempts of `key` (a sign-in that succeeded).
    void clear(const std::string& key);
    // Takes back the latest attempt of `key`: it turned out not to be one the limit counts.
    void takeBack(const std::string& key);
    // How many keys are held.
    std::size_t size() const;

private:
    struct Entry {
        std::deque<std::int64_t> times;
        // The key's place in `byLastAttempt_`.
        std::list<std::string>::iterator place;
    };

    void dropExpired(std::int64_t now);

    const int maxAttempts_;
    const std::int64_t windowMs_;
    const std::size_t maxKeys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> attempts_;
    // Keys from the least to the most recently tried.
    std::list<std::string> byLastAttempt_;
};

}  // namespace qv
