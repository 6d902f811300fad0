#include "db/StatementCache.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace qv {

namespace {

// Generated texts (an insert per column set, a search per filter) could otherwise grow without end.
constexpr std::size_t kStatementsPerConnection = 256;

using Statements = std::unordered_map<std::string, sqlite3_stmt*>;

std::mutex& cacheLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<sqlite3*, Statements>& caches() {
    static auto* all = new std::unordered_map<sqlite3*, Statements>;  // outlives every connection
    return *all;
}

}  // namespace

sqlite3_stmt* StatementCache::take(sqlite3* db, const std::string& sql) {
    std::lock_guard<std::mutex> guard(cacheLock());
    auto connection = caches().find(db);
    if (connection == caches().end()) return nullptr;
    auto found = connection->second.find(sql);
    if (found == connection->second.end()) return nullptr;
    sqlite3_stmt* statement = found->second;
    connection->second.erase(found);
    return statement;
}

void StatementCache::give(sqlite3* db, const std::string& sql, sqlite3_stmt* statement) {
    if (statement == nullptr) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    {
        std::lock_guard<std::mutex> guard(cacheLock());
        Statements& kept = caches()[db];
        if (kept.size() < kStatementsPerConnection && kept.emplace(sql, statement).second) return;
    }
    sqlite3_finalize(statement);
}

void StatementCache::drop(sqlite3* db) {
    Statements kept;
    {
        std::lock_guard<std::mutex> guard(cacheLock());
        auto connection = caches().find(db);
        if (connection == caches().end()) return;
        kept.swap(connection->second);
        caches().erase(connection);
    }
    for (auto& [sql, statement] : kept) sqlite3_finalize(statement);
}

}  // namespace qv
