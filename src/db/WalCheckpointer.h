#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct sqlite3;

namespace qv {

// Copies a database's write-ahead log back into its file on a thread of its own, through a
// connection of its own. Left to SQLite, the commit that filled the log did the copy and its two
// syncs, so now and then one commit (a sale being saved, a page of a push) waited for the disk.
// Should the copying fall behind, the committing connection copies again itself, so the log
// cannot grow without end.
class WalCheckpointer {
public:
    // A log this long after a commit wakes the thread, and makes the commit copy it itself past
    // the second size. Each time the log starts over, the commit that starts it syncs the log's
    // new header and waits for that; a long log makes that rare.
    static constexpr std::int64_t kWakeBytes = 32 << 20;
    static constexpr std::int64_t kInlineBytes = 128 << 20;

    // Watches the commits of `db` and copies through `own`, a second connection to the same
    // file, which it closes when it ends.
    WalCheckpointer(sqlite3* db, sqlite3* own);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    static int afterCommit(void* self, sqlite3* db, const char* schema, int frames);
    void run();

    sqlite3* db_;
    sqlite3* own_ = nullptr;
    int wakeFrames_ = 0;
    int inlineFrames_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qv
