#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qv {

// Callers told to come back for room that was all taken, kept ahead of those who were not. A
// caller back as told is due: the room is its first. One back before its time is early: it is
// refused again and its wait starts over, so callers retrying at once never get ahead of those
// who wait. While callers wait, as much room as they are is kept for them. A caller is forgotten
// once served, or `graceMs` after its time, and at most `maxKeys` callers are held, the one told
// longest ago going first. Times are server clock time. Thread-safe.
class RetryTurns {
public:
    enum class Standing { Fresh, Early, Due };

    RetryTurns(std::int64_t waitMs, std::int64_t graceMs, std::size_t maxKeys)
        : waitMs_(waitMs), graceMs_(graceMs), maxKeys_(maxKeys) {}

    // How `caller` stands now; an early caller is told to wait again from now.
    Standing arrive(const std::string& caller);
    // Tells `caller` to come back in the wait from now.
    void toldToWait(const std::string& caller);
    // `caller` got its room and is no longer waited for.
    void served(const std::string& caller);
    // How many callers are waited for.
    std::size_t waiting();

private:
    struct Turn {
        std::int64_t toldAt = 0;
        // The caller's place in `byTelling_`.
        std::list<std::string>::iterator place;
    };

    void tellLocked(const std::string& caller, std::int64_t now);
    void dropPassed(std::int64_t now);
    void erase(std::unordered_map<std::string, Turn>::iterator found);

    const std::int64_t waitMs_;
    const std::int64_t graceMs_;
    const std::size_t maxKeys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Turn> turns_;
    // Callers from the one told longest ago to the one told last.
    std::list<std::string> byTelling_;
};

}  // namespace qv
