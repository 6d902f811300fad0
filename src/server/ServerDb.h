#pragma once

#include "base/Json.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class ServerDb;
class WalCheckpointer;

// One prepared statement; values are always bound, never spliced into the SQL text.
class ServerStmt {
public:
    ServerStmt(sqlite3* db, const std::string& sql);
    // A statement lent from the cache of `owner`, handed back (reset) when this object ends;
    // `lent` is its entry's flag.
    ServerStmt(ServerDb& owner, sqlite3_stmt* stmt, bool* lent);
    ~ServerStmt();
    ServerStmt(const ServerStmt&) = delete;
    ServerStmt& operator=(const ServerStmt&) = delete;

    ServerStmt& bind(int index, const std::string& value);
    ServerStmt& bind(int index, std::int64_t value);
    ServerStmt& bindReal(int index, double value);
    ServerStmt& bindNull(int index);
    ServerStmt& bindOptional(int index, const std::optional<std::string>& value);

    // Advances to the next row; false when the statement is done.
    bool step();
    void run();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    ServerDb* owner_ = nullptr;
    bool* lent_ = nullptr;
};

// The server's own SQLite file. Every request runs under `lock()`, so the connection is used by
// one thread at a time and a reader never sees half of another request's writes.
class ServerDb {
public:
    explicit ServerDb(const std::string& path);
    ~ServerDb();
    ServerDb(const ServerDb&) = delete;
    ServerDb& operator=(const ServerDb&) = delete;

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    sqlite3* handle() const { return db_; }

    void exec(const std::string& sql);
    // Statements are kept prepared by their text: a push runs the same few statements for every
    // row it stores, and compiling them again each time cost more than running them.
    ServerStmt prepare(const std::string& sql);

    // Runs `work` in one transaction: all of it is stored or none of it.
    template <typename Work>
    auto inTransaction(Work&& work) {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                exec("COMMIT");
            } else {
                auto result = work();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    // The change clock of the sync feed. Each write request takes one stamp, strictly greater
    // than every stamp handed out before, so a pull cursor never skips a change that arrives
    // late with an old client time.
    std::int64_t nextStamp();
    // The time a reply reports as covered: now, or the greatest stamp when that is later. Later
    // stamps are greater still, so "changed after server time" misses nothing.
    std::int64_t serverTime();

private:
    friend class ServerStmt;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool lent = false;
    };
    // Entries are never removed once prepared, so `lent` stays valid for the connection's life.
    void giveBack(sqlite3_stmt* stmt, bool* lent);
    void createSchema();
    std::int64_t storedStamp();
    std::int64_t storeStamp(std::int64_t stamp);

    static sqlite3* openConnection(const std::string& path);

    sqlite3* db_ = nullptr;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    std::mutex mutex_;
    std::mutex cacheMutex_;
    std::unordered_map<std::string, Cached> cache_;
};

}  // namespace qv
