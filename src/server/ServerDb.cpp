#include "server/ServerDb.h"

#include "base/Clock.h"
#include "db/SqliteLibrary.h"
#include "db/WalCheckpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace qv {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id TEXT PRIMARY KEY NOT NULL,
  tenant_id TEXT NOT NULL,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE,
  mobile TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY NOT NULL,
  user_id TEXT NOT NULL,
  tenant_id TEXT NOT NULL,
  device_id TEXT,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS otps (
  email TEXT PRIMARY KEY NOT NULL,
  otp_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS companies (
  company_id TEXT PRIMARY KEY NOT NULL,
  tenant_id TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS doc_counters (
  company_id TEXT NOT NULL,
  doc_type TEXT NOT NULL,
  prefix TEXT NOT NULL,
  financial_year TEXT NOT NULL,
  last_number INTEGER NOT NULL,
  PRIMARY KEY (company_id, doc_type, prefix, financial_year)
);
CREATE TABLE IF NOT EXISTS doc_numbers_given (
  company_id TEXT NOT NULL,
  doc_id TEXT NOT NULL,
  doc_type TEXT NOT NULL,
  financial_year TEXT NOT NULL,
  device_id TEXT NOT NULL,
  prefix TEXT NOT NULL,
  number INTEGER NOT NULL,
  PRIMARY KEY (company_id, doc_id, doc_type, financial_year, device_id)
);
CREATE TABLE IF NOT EXISTS sync_rows (
  table_name TEXT NOT NULL,
  row_id TEXT NOT NULL,
  tenant_id TEXT NOT NULL,
  company_id TEXT,
  updated_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  sync_version INTEGER NOT NULL,
  is_deleted INTEGER NOT NULL,
  device_id TEXT,
  payload TEXT NOT NULL,
  PRIMARY KEY (table_name, row_id, tenant_id)
);
DROP INDEX IF EXISTS idx_sync_rows_feed;
DROP INDEX IF EXISTS idx_sync_rows_feed_order;
CREATE INDEX IF NOT EXISTS idx_sync_rows_feed_total ON sync_rows (tenant_id, company_id, updated_at, table_name, row_id);
CREATE INDEX IF NOT EXISTS idx_sync_rows_tenant_feed ON sync_rows (tenant_id, table_name, updated_at, row_id);
CREATE INDEX IF NOT EXISTS idx_sync_rows_table ON sync_rows (tenant_id, company_id, table_name);
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY NOT NULL,
  value INTEGER NOT NULL
);
)sql";

}  // namespace

ServerStmt::ServerStmt(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
        fail(db, "prepare failed");
    }
}

ServerStmt::ServerStmt(ServerDb& owner, sqlite3_stmt* stmt, bool* lent)
    : db_(owner.handle()), stmt_(stmt), owner_(&owner), lent_(lent) {}

ServerStmt::~ServerStmt() {
    if (owner_) {
        owner_->giveBack(stmt_, lent_);
    } else {
        sqlite3_finalize(stmt_);
    }
}

ServerStmt& ServerStmt::bind(int index, const std::string& value) {
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

ServerStmt& ServerStmt::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

ServerStmt& ServerStmt::bindReal(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

ServerStmt& ServerStmt::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

ServerStmt& ServerStmt::bindOptional(int index, const std::optional<std::string>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

bool ServerStmt::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "statement failed");
}

void ServerStmt::run() {
    while (step()) {
    }
}

std::string ServerStmt::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::int64_t ServerStmt::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool ServerStmt::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

sqlite3* ServerDb::openConnection(const std::string& path) {
    SqliteLibrary::prepare();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("Cannot open server database " + path + ": " + message);
    }
    return db;
}

ServerDb::ServerDb(const std::string& path) : db_(openConnection(path)) {
    sqlite3_busy_timeout(db_, 5000);
    // A push page writes hundreds of rows into the table and each of its indexes; larger pages
    // make a commit fewer, larger writes to the log. Only a new file takes it; an existing one
    // keeps the size it was made with.
    exec("PRAGMA page_size = 16384");
    exec("PRAGMA journal_mode = WAL");
    // In a write-ahead log, NORMAL syncs at checkpoints rather than at every commit. A commit is
    // in the log (the system's file cache) before the request is answered, so a crash of the
    // server process loses nothing it answered as stored; only a power cut may lose the last commits,
    // and never leaves the file half-written. A push of many pages paid one sync per page.
    exec("PRAGMA synchronous = NORMAL");
    // A push checks and writes each row through several indexes of a table that grows with every
    // company; SQLite's default of 2 MB kept few of their pages at hand.
    exec("PRAGMA cache_size = -65536");
    createSchema();
    // A database in memory or named by URI keeps SQLite's own copying: there is no second
    // connection to the same file to hand it to.
    if (!path.empty() && path != ":memory:" && path.rfind("file:", 0) != 0) {
        checkpointer_ = std::make_unique<WalCheckpointer>(db_, openConnection(path));
    }
}

ServerDb::~ServerDb() {
    checkpointer_.reset();
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
    sqlite3_close(db_);
}

ServerStmt ServerDb::prepare(const std::string& sql) {
    std::lock_guard guard(cacheMutex_);
    Cached& cached = cache_[sql];
    // A statement still stepping elsewhere (a nested read of the same text) gets a fresh one.
    if (cached.lent) return ServerStmt(db_, sql);
    if (!cached.stmt && sqlite3_prepare_v2(db_, sql.c_str(), -1, &cached.stmt, nullptr) != SQLITE_OK) {
        cache_.erase(sql);
        fail(db_, "prepare failed");
    }
    cached.lent = true;
    return ServerStmt(*this, cached.stmt, &cached.lent);
}

void ServerDb::giveBack(sqlite3_stmt* stmt, bool* lent) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard guard(cacheMutex_);
    *lent = false;
}

void ServerDb::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message);
    }
}

void ServerDb::createSchema() { exec(kSchema); }

std::int64_t ServerDb::storedStamp() {
    auto stmt = prepare("SELECT value FROM meta WHERE key = 'stamp'");
    return stmt.step() ? stmt.integer(0) : 0;
}

std::int64_t ServerDb::nextStamp() { return storeStamp(std::max(Clock::now(), storedStamp() + 1)); }

std::int64_t ServerDb::serverTime() { return storeStamp(std::max(Clock::now(), storedStamp())); }

std::int64_t ServerDb::storeStamp(std::int64_t stamp) {
    prepare("INSERT INTO meta (key, value) VALUES ('stamp', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind(1, stamp)
        .run();
    return stamp;
}


}  // namespace qv
