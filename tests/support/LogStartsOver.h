#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace qv::test {

// How a write-ahead log went while commits filled it.
struct LogRun {
    // The log reached the size asked for, or started over once past the size where it is to be
    // copied back: no commit copied it back on its own way.
    bool filled = false;
    // Afterwards a commit no longer lengthened it: it was copied back and started over.
    bool startedOver = false;
    std::uintmax_t size = 0;
};

// Commits through `commit` (which returns the log's size after it) until the log holds `fillBytes`,
// past `wakeBytes` where it is to be copied back without a commit waiting for it; then, further
// and further apart, until a commit no longer lengthens it. A log that starts over before it holds
// `wakeBytes` was copied by a commit, and is not filled. The copy takes its own time: on a loaded
// machine it may end before the commits have filled the log (which then starts over there and
// never holds `fillBytes`), or seconds after they have; it is waited for up to two minutes.
template <typename Commit>
LogRun fillLogUntilItStartsOver(Commit commit, std::uintmax_t wakeBytes, std::uintmax_t fillBytes) {
    using namespace std::chrono_literals;
    LogRun run;
    const auto lengthens = [&] {
        const std::uintmax_t now = commit();
        run.startedOver = run.size >= wakeBytes && now == run.size;
        run.size = now;
        return !run.startedOver;
    };
    for (int commits = 0; commits < 5000 && run.size < fillBytes && lengthens(); ++commits) {
    }
    run.filled = run.size >= fillBytes || run.startedOver;
    if (!run.filled) return run;
    const auto until = std::chrono::steady_clock::now() + 2min;
    for (auto apart = 20ms; !run.startedOver && std::chrono::steady_clock::now() < until;
         apart = std::min<std::chrono::milliseconds>(2 * apart, 2s)) {
        std::this_thread::sleep_for(apart);
        lengthens();
    }
    return run;
}

}  // namespace qv::test
