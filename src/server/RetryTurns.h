#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

// A line of callers told to come back for room that was all taken, served first come, first
// served. A caller takes its place in line when first told to wait and keeps it while it comes
// back as told, however often it is told again, until `keepMs` after its time: a person who
// clicks again a few seconds late has not lost their place. A caller back before its time is
// early: it goes to the back and its wait starts over, so callers retrying at once never get
// ahead of those who wait. Room is kept only for callers of the line who are present, waiting
// for it now, never for one who is away, so no room stands idle while anyone waits. At most
// `maxPresent` callers wait at once, the ones earliest in line; at most `maxKeys` callers are
// held, the one told longest ago going first. Times are server clock time. Thread-safe.
class RetryTurns {
public:
    enum class Standing { Fresh, Early, Due };

    RetryTurns(std::int64_t waitMs, std::int64_t keepMs, std::size_t maxKeys, std::size_t maxPresent)
        : waitMs_(waitMs), keepMs_(keepMs), maxKeys_(maxKeys), maxPresent_(maxPresent) {}

    // How `caller` stands now; an early caller is sent to the back and told to wait again.
    Standing arrive(const std::string& caller);
    // Tells `caller` to come back in the wait from now; one already in line keeps its place.
    void toldToWait(const std::string& caller);
    // `caller` got its room and leaves the line.
    void served(const std::string& caller);
    // How many callers are in line.
    std::size_t waiting();

    // `caller`, due, waits for room now. When more than `maxPresent` would wait, the one latest in
    // line is sent away; false when that is `caller` itself (or it is not in line).
    bool enter(const std::string& caller);
    // How many present callers are ahead of `caller` in line; nothing once it was sent away.
    std::optional<std::size_t> presentAhead(const std::string& caller);
    // How many callers wait for room now.
    std::size_t present();
    // `caller` no longer waits for room.
    void leave(const std::string& caller);
    // Waits at most `pause` or until a caller stops waiting, whichever comes first.
    void pause(std::chrono::milliseconds pause);

private:
    struct Turn {
        std::int64_t toldAt = 0;
        // Order in line: lower is earlier.
        std::int64_t place = 0;
        // The caller's place in `byTelling_`.
        std::list<std::string>::iterator telling;
    };

    void tellLocked(const std::string& caller, std::int64_t now, bool keepPlace);
    void dropPassed(std::int64_t now);
    void erase(std::map<std::string, Turn>::iterator found);
    void leaveLocked(std::int64_t place);

    const std::int64_t waitMs_;
    const std::int64_t keepMs_;
    const std::size_t maxKeys_;
    const std::size_t maxPresent_;
    std::mutex mutex_;
    std::condition_variable left_;
    // Ordered, not hashed: callers' addresses are theirs to choose within their networks, and could
    // be chosen to share one value of the library's fixed string hash.
    std::map<std::string, Turn> turns_;
    // Callers from the one told longest ago to the one told last.
    std::list<std::string> byTelling_;
    // The callers waiting for room now, by their place in line.
    std::map<std::int64_t, std::string> present_;
    std::int64_t nextPlace_ = 0;
};

}  // namespace qv
