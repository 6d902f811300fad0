#pragma once

#include <condition_variable>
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
    // Frames in the log after a commit that wake the thread, and that make the commit copy itself.
    static constexpr int kWakeFrames = 1000;
    static constexpr int kInlineFrames = 4000;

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
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qv
