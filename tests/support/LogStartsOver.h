#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace qv::test {

// How a write-ahead log went while commits filled it.
struct LogRun {
    // The log reached the size where it is to be copied back without having started over: no
    // commit copied it back on its own way.
    bool filled = false;
    // Afterwards a commit no longer lengthened it: it was copied back and started over.
    bool startedOver = false;
    std::uintmax_t size = 0;
};

// Commits through `commit` (which returns the log's size after it) until the log holds `wakeBytes`,
// where it is to be copied back without a commit waiting for it; then, further and further apart,
// until a commit no longer lengthens it. Short of `wakeBytes` nothing but a commit copies the log,
// so the log is filled or not whatever the machine's speed. The copy takes its own time, seconds on a
// loaded machine: it is waited for up to two minutes. Whether a commit copies the log itself
// between that size and the larger one where it must is a matter of the copier's timing here, and
// is checked with the copier held (WalCheckpointerTest).
template <typename Commit>
LogRun fillLogUntilItStartsOver(Commit commit, std::uintmax_t wakeBytes) {
    using namespace std::chrono_literals;
    LogRun run;
    const auto lengthens = [&] {
        const std::uintmax_t now = commit();
        run.startedOver = now == run.size;
        run.size = now;
        return !run.startedOver;
    };
    for (int commits = 0; commits < 5000 && run.size < wakeBytes && lengthens(); ++commits) {
    }
    run.filled = run.size >= wakeBytes && !run.startedOver;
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
