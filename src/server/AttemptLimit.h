#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// At most `maxAttempts` attempts per key within a sliding window of `windowMs` (on the server's
// steady clock). Guards the endpoints that anyone can call, such as sign-in per address and account and
// reset codes per address. Holds at most `maxKeys` keys taking at most about `maxBytes` bytes:
// keys whose window has passed go first, found without looking at the others, and beyond that the
// key tried least recently, so callers inventing keys, short or long, cannot grow it without end.
// Thread-safe.
class AttemptLimit {
public:
    AttemptLimit(int maxAttempts, std::int64_t windowMs, std::size_t maxKeys = 100000,
                 std::size_t maxBytes = std::size_t{32} << 20)
        : maxAttempts_(maxAttempts), windowMs_(windowMs), maxKeys_(maxKeys), maxBytes_(maxBytes) {}

    // Counts an attempt for `key`; when the window already holds the most allowed, nothing is
    // counted and the milliseconds until the next attempt may be made are returned instead.
    std::optional<std::int64_t> admit(const std::string& key);
    // Forgets the attempts of `key` (a sign-in that succeeded).
    void clear(const std::string& key);
    // Takes back the latest attempt of `key`: it turned out not to be one the limit counts.
    void takeBack(const std::string& key);
    // How many keys are held.
    std::size_t size() const;
    // About how many bytes the held keys take: each key, the copy that orders it and its counts.
    std::size_t bytes() const;

private:
    struct Entry {
        std::vector<std::int64_t> times;
        // The key's place in `byLastAttempt_`.
        std::list<std::string>::iterator place;
    };

    std::size_t entryBytes(const std::string& key) const;
    void dropExpired(std::int64_t now);
    // Forgets the key tried least recently.
    void dropOldest();
    void erase(std::map<std::string, Entry>::iterator found);

    const int maxAttempts_;
    const std::int64_t windowMs_;
    const std::size_t maxKeys_;
    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    // Ordered, not hashed: the keys are callers' own text (addresses, account names), and names
    // can be chosen to share one value of the library's fixed string hash, which would make every
    // attempt walk all of them.
    std::map<std::string, Entry> attempts_;
    // Keys from the least to the most recently tried.
    std::list<std::string> byLastAttempt_;
    std::size_t bytes_ = 0;
};

}  // namespace qv
