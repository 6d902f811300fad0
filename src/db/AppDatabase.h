#pragma once

#include "db/Database.h"

#include <memory>
#include <mutex>
#include <string>

namespace qv {

// Owns the process's database file: opens it on first use, builds the schema in a new file,
// brings an older file up to the current version and switches on the pragmas the rest of the
// program relies on (foreign keys above all). Every repository reaches the file through
// `AppDatabase::instance().database()`.
class AppDatabase {
public:
    static AppDatabase& instance();
    // The process-wide connection: `instance().database()`.
    static Database& shared() { return instance().database(); }

    explicit AppDatabase(std::string path = {});

    // `<appDataDir>/databases/billing.db`, creating the databases folder (and its parents) when
    // it is missing.
    static std::string databasePath(const std::string& appDataDir);

    // Chooses the file the next open uses. A connection that is already open is closed first, so
    // nothing may still hold it (tests and tools only; the program never changes its file).
    void setPath(const std::string& path);
    std::string path() const;

    // The open connection; the first call opens the file. A failed open leaves nothing open, and
    // the next call tries again.
    Database& database();
    bool isOpen() const;

    // Reads PRAGMA user_version.
    static int userVersion(DbSession& session);

private:
    mutable std::mutex mutex_;
    std::string path_;
    std::unique_ptr<Database> db_;

    std::unique_ptr<Database> openAndMigrate();
    static void bringToCurrentVersion(Database& db);
    static void createSchema(Txn& txn);
    static void upgradeSchema(Txn& txn);
    static void addMissingColumns(Database& db);
    static void applyPragmas(Database& db);
};

}  // namespace qv
