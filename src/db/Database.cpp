/*
 * Opens a SQLite connection and lets one thread at a time use it. Each statement or script first
 * checks that the calling thread holds no open transaction, then takes mutex_; in the other order
 * the thread would block on itself before the check could report it. Teardown lets go of the
 * helpers that were handed the connection first and closes the handle last.
 */
#include "db/Database.h"

#include "db/DbError.h"
#include "db/SqliteLibrary.h"
#include "db/StatementCache.h"
#include "db/WalCheckpointer.h"

#include <sqlite3.h>

#include <stdexcept>

namespace qv {

namespace {

// Another program (a backup tool, a second copy of the app) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 5000;

sqlite3* openConnection(const std::string& path) {
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    // A failed open can still leave a handle, which must be closed; its message and code are read
    // first, because closing frees them.
    if (rc != SQLITE_OK) {
        std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        int code = handle != nullptr ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close_v2(handle);
        throw DbError(message, code);
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    return handle;
}

bool isInMemory(const std::string& path) {
    // An empty name makes SQLite open a private temporary database, so, as with :memory:, a second
    // connection would see a different one.
    return path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0;
}

}  // namespace

Database::Database(const std::string& path) : path_(path) {
    SqliteLibrary::prepare();
    handle_ = openConnection(path_);
}

Database::~Database() {
    checkpointer_.reset();
    StatementCache::drop(handle_);
    sqlite3_close_v2(handle_);
}

void Database::copyLogInBackground() {
    // A name given as a URI may be a shared file in memory: there is no second connection to copy through.
    if (checkpointer_ || isInMemory(path_)) return;
    checkpointer_ = std::make_unique<WalCheckpointer>(handle_, openConnection(path_));
}

// A default thread id equals no running thread, so with no owner stored this is false.
bool Database::inTransactionOnThisThread() const { return txnOwner_.load() == std::this_thread::get_id(); }

void Database::refuseOnTxnThread(const char* what) const {
    if (inTransactionOnThisThread()) {
        throw std::logic_error(std::string(what) +
                               " on the shared database connection while this thread holds an open "
                               "transaction; run it on the transaction instead");
    }
}

void Database::withHandle(const std::function<void(sqlite3*)>& work) {
    refuseOnTxnThread("A statement");
    std::lock_guard<std::mutex> guard(mutex_);
    work(handle_);
}

void Database::executeScript(const std::string& sql) {
    refuseOnTxnThread("A script");
    std::lock_guard<std::mutex> guard(mutex_);
    char* error = nullptr;
    // sqlite3_exec stops at the first failing statement, so the ones before it have already run.
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : sqlite3_errmsg(handle_);
        sqlite3_free(error);
        throw DbError(message, sqlite3_extended_errcode(handle_));
    }
}

}  // namespace qv
