#include "db/AppDatabase.h"

#include "base/AppLogger.h"
#include "db/AppSchema.h"
#include "db/YearNumberKeys.h"
#include "db/documents/LostPostings.h"
#include "db/documents/UnsettledSaves.h"
#include "db/reports/LedgerSummaries.h"
#include "db/stock/StockTotals.h"
#include "db/sync/SyncOutbox.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace qv {

namespace {

constexpr const char* kAppDatabaseCaller = "AppDatabase";
constexpr const char* kMemory = ":memory:";

bool fileExists(const std::string& path) {
    std::error_code ec;
    return path != kMemory && std::filesystem::exists(path, ec);
}

}  // namespace

AppDatabase& AppDatabase::instance() {
    static AppDatabase database;
    return database;
}

AppDatabase::AppDatabase(std::string path) : path_(std::move(path)) {}

std::string AppDatabase::databasePath(const std::string& appDataDir) {
    std::filesystem::path folder = std::filesystem::path(appDataDir) / "databases";
    AppLogger::i("DB Path: " + folder.string(), kAppDatabaseCaller);
    std::filesystem::create_directories(folder);
    return (folder / "billing.db").string();
}

void AppDatabase::setPath(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    db_.reset();
    path_ = path;
}

std::string AppDatabase::path() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return path_;
}

bool AppDatabase::isOpen() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return db_ != nullptr;
}

Database& AppDatabase::database() {
    // Held for the whole open so that callers arriving meanwhile get the same connection and the
    // version step never runs twice.
    std::lock_guard<std::mutex> guard(mutex_);
    if (db_) return *db_;
    if (path_.empty()) throw std::logic_error("The database path has not been set");
    AppLogger::i("Opening database at: " + path_, kAppDatabaseCaller);
    AppLogger::i(std::string("DB EXISTS: ") + (fileExists(path_) ? "true" : "false"), kAppDatabaseCaller);
    try {
        db_ = openAndMigrate();
        AppLogger::i("DB VERSION: " + std::to_string(userVersion(*db_)), kAppDatabaseCaller);
        applyPragmas(*db_);
        LedgerSummaries::install(*db_);
        // Summaries filled again at opening (a new layout, another time zone) can leave a log of
        // a hundred megabytes, through which every later read would look for its pages.
        db_->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        db_->copyLogInBackground();
    } catch (const std::exception& error) {
        AppLogger::i(std::string("Failed to open database: ") + error.what(), kAppDatabaseCaller);
        throw;
    }
    return *db_;
}

int AppDatabase::userVersion(DbSession& session) {
    auto row = session.queryOne("PRAGMA user_version");
    return row ? static_cast<int>(row->begin()->get<std::int64_t>()) : 0;
}

std::unique_ptr<Database> AppDatabase::openAndMigrate() {
    auto db = std::make_unique<Database>(path_);
    bringToCurrentVersion(*db);
    addMissingColumns(*db);
    // Before the push queue's triggers: the rows copied into the new layout are not changes to send.
    YearNumberKeys::upgrade(*db);
    StockTotals::install(*db);
    SyncOutbox::install(*db);
    UnsettledSaves::install(*db);
    LostPostings::install(*db);
    YearNumberKeys::install(*db);
    return db;
}

void AppDatabase::bringToCurrentVersion(Database& db) {
    if (userVersion(db) == AppSchema::kVersion) return;
    Txn txn(db, Txn::Mode::Exclusive);
    // Read again under the exclusive lock: another process may have finished the step meanwhile.
    int version = userVersion(txn);
    if (version == 0) {
        createSchema(txn);
    } else if (version >= 1 && version < AppSchema::kVersion) {
        upgradeSchema(txn);
    }
    txn.execute("PRAGMA user_version = " + std::to_string(AppSchema::kVersion));
    txn.commit();
}

void AppDatabase::createSchema(Txn& txn) {
    for (const std::string& sql : AppSchema::createTableStatements()) txn.execute(sql);
    for (const std::string& sql : AppSchema::createIndexStatements()) txn.execute(sql);
}

void AppDatabase::upgradeSchema(Txn& txn) {
    for (const AppSchema::TolerantAlter& alter : AppSchema::upgradeAlters()) {
        try {
            txn.execute(alter.sql);
        } catch (const std::exception&) {
            AppLogger::i(alter.failureLog, kAppDatabaseCaller);
        }
    }
    for (const std::string& sql : AppSchema::upgradeIndexStatements()) txn.execute(sql);
}

void AppDatabase::addMissingColumns(Database& db) {
    const auto lacks = [](DbSession& session, const AppSchema::AddedColumn& added) {
        const std::vector<std::string> columns = session.columnsOf(added.table);
        // A table the file does not hold is no table of this program's to change.
        return !columns.empty() && std::find(columns.begin(), columns.end(), added.column) == columns.end();
    };
    const auto& added = AppSchema::addedColumns();
    if (std::none_of(added.begin(), added.end(), [&](const auto& column) { return lacks(db, column); })) return;
    Txn txn(db, Txn::Mode::Exclusive);
    // Looked at again under the lock: another process may have added them meanwhile.
    for (const AppSchema::AddedColumn& column : added) {
        if (lacks(txn, column)) {
            txn.execute("ALTER TABLE " + column.table + " ADD COLUMN " + column.column + " " + column.type);
        }
    }
    txn.commit();
}

void AppDatabase::applyPragmas(Database& db) {
    db.execute("PRAGMA foreign_keys = ON");
    db.execute("PRAGMA secure_delete = ON");
    db.execute("PRAGMA wal_checkpoint(FULL);");
    // A write-ahead log appends each commit to one file instead of making, syncing and removing a
    // rollback journal per commit. With it, NORMAL syncs at checkpoints: a power cut may lose the
    // last commits but never leaves the file half-written, as FULL with a rollback journal.
    db.execute("PRAGMA journal_mode = WAL");
    db.execute("PRAGMA synchronous = NORMAL");
    // Years of books outgrow SQLite's default 2 MiB page cache; reading the same pages back from
    // the file on every posting is what made large books slow. Reads through a memory map skip a
    // copy per page; writes still go through the log.
    db.execute("PRAGMA cache_size = -65536");
    db.execute("PRAGMA mmap_size = 2147418112");
    db.execute("PRAGMA temp_store = MEMORY");
}

}  // namespace qv
