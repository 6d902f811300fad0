#include "db/WalCheckpointer.h"

#include "db/Statement.h"
#include "db/StatementCache.h"

#include <sqlite3.h>

namespace qv {

namespace {

std::int64_t pageSize(sqlite3* db) {
    Statement statement(db, "PRAGMA page_size");
    return statement.step() ? statement.columnInt(0) : 4096;
}

}  // namespace

WalCheckpointer::WalCheckpointer(sqlite3* db, sqlite3* own) : db_(db), own_(own) {
    // A connection finds the log only once it has read the file; until then it has none to copy.
    sqlite3_exec(own_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const std::int64_t pageBytes = pageSize(own_);
    wakeFrames_ = static_cast<int>(kWakeBytes / pageBytes);
    inlineFrames_ = static_cast<int>(kInlineBytes / pageBytes);
    // Replaces SQLite's own copying at the end of a commit.
    sqlite3_wal_hook(db_, &WalCheckpointer::afterCommit, this);
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // A statement still kept for the connection would refuse its close and leave it open, and
    // while it is open the file's last connection cannot copy the log back and remove it.
    StatementCache::drop(own_);
    sqlite3_close(own_);
    // Back to SQLite's own copying for whatever the connection still commits.
    sqlite3_wal_autocheckpoint(db_, wakeFrames_);
}

int WalCheckpointer::afterCommit(void* self, sqlite3* db, const char* schema, int frames) {
    auto& checkpointer = *static_cast<WalCheckpointer*>(self);
    // Until the log starts over, every commit wakes the thread again: a pass copies the log as
    // it was when the pass began, and the log starts over only once a commit finds all of it copied.
    if (frames >= checkpointer.inlineFrames_) {
        // Busy (the thread is copying) or not, the commit stands; the next one tries again.
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (frames >= checkpointer.wakeFrames_) {
        {
            std::lock_guard lock(checkpointer.mutex_);
            checkpointer.due_ = true;
        }
        checkpointer.wake_.notify_one();
    }
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_) return;
        due_ = false;
        lock.unlock();
        // Passive: it copies what it can without waiting for, or holding up, the requests.
        sqlite3_wal_checkpoint_v2(own_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

}  // namespace qv
