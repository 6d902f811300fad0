#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace qv::test {

// How a write-ahead log went while commits filled it.
struct LogRun {
    // The log reached the size asked for: no commit copied it back on its own way.
    bool filled = false;
    // Afterwards a commit no longer lengthened it: it was copied back and started over.
    bool startedOver = false;
    std::uintmax_t size = 0;
};

// Commits through `commit` (which returns the log's size after it) until the log holds `fillBytes`,
// then, a little apart, until a commit no longer lengthens it.
template <typename Commit>
LogRun fillLogUntilItStartsOver(Commit commit, std::uintmax_t fillBytes) {
    LogRun run;
    for (int commits = 0; commits < 5000 && run.size < fillBytes; ++commits) run.size = commit();
    run.filled = run.size >= fillBytes;
    if (!run.filled) return run;
    for (int attempt = 0; attempt < 500 && !run.startedOver; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::uintmax_t now = commit();
        run.startedOver = now == run.size;
        run.size = now;
    }
    return run;
}

}  // namespace qv::test
