#include "db/StatementCache.h"

#include <sqlite3.h>

#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>

namespace qv {

namespace {

// Generated texts (an insert per column set, a search per filter) could otherwise grow without end.
constexpr std::size_t kStatementsPerConnection = 256;

// The kept statements of one connection, the least recently given back first. Opening a file runs
// hundreds of one-off schema statements; were the first texts kept for good, those would fill the
// cache and every posting after them would compile its triggers again. The oldest text makes room.
struct Statements {
    struct Entry {
        sqlite3_stmt* statement;
        std::list<std::string>::iterator age;
    };
    std::unordered_map<std::string, Entry> byText;
    std::list<std::string> oldestFirst;

    sqlite3_stmt* take(const std::string& sql) {
        auto found = byText.find(sql);
        if (found == byText.end()) return nullptr;
        sqlite3_stmt* statement = found->second.statement;
        oldestFirst.erase(found->second.age);
        byText.erase(found);
        return statement;
    }

    // Keeps `statement`; returns what no longer fits (the oldest, or `statement` itself when its text
    // is already kept) for the caller to finalize, or nullptr.
    sqlite3_stmt* keep(const std::string& sql, sqlite3_stmt* statement) {
        if (byText.count(sql) != 0) return statement;
        sqlite3_stmt* evicted = nullptr;
        if (byText.size() >= kStatementsPerConnection) evicted = take(oldestFirst.front());
        oldestFirst.push_back(sql);
        byText.emplace(sql, Entry{statement, std::prev(oldestFirst.end())});
        return evicted;
    }
};

std::mutex& cacheLock() {
    static auto* lock = new std::mutex;  // outlives every connection, as the caches do
    return *lock;
}

std::unordered_map<sqlite3*, Statements>& caches() {
    static auto* all = new std::unordered_map<sqlite3*, Statements>;  // outlives every connection
    return *all;
}

}  // namespace

sqlite3_stmt* StatementCache::take(sqlite3* db, const std::string& sql) {
    std::lock_guard<std::mutex> guard(cacheLock());
    auto connection = caches().find(db);
    return connection == caches().end() ? nullptr : connection->second.take(sql);
}

void StatementCache::give(sqlite3* db, const std::string& sql, sqlite3_stmt* statement) {
    if (statement == nullptr) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    sqlite3_stmt* dropped = nullptr;
    {
        std::lock_guard<std::mutex> guard(cacheLock());
        dropped = caches()[db].keep(sql, statement);
    }
    sqlite3_finalize(dropped);
}

void StatementCache::drop(sqlite3* db) {
    Statements kept;
    {
        std::lock_guard<std::mutex> guard(cacheLock());
        auto connection = caches().find(db);
        if (connection == caches().end()) return;
        kept = std::move(connection->second);
        caches().erase(connection);
    }
    for (auto& [sql, entry] : kept.byText) sqlite3_finalize(entry.statement);
}

}  // namespace qv
