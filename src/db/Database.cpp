#include "db/Database.h"

#include "db/DbError.h"
#include "db/SqliteLibrary.h"
#include "db/StatementCache.h"

#include <sqlite3.h>

#include <stdexcept>

namespace qv {

namespace {

// Another program (a backup tool, a second copy of the app) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Database::Database(const std::string& path) : path_(path) {
    SqliteLibrary::prepare();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &handle_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = handle_ != nullptr ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc);
        int code = handle_ != nullptr ? sqlite3_extended_errcode(handle_) : rc;
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        throw DbError(message, code);
    }
    sqlite3_extended_result_codes(handle_, 1);
    sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
}

Database::~Database() {
    StatementCache::drop(handle_);
    sqlite3_close_v2(handle_);
}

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
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : sqlite3_errmsg(handle_);
        sqlite3_free(error);
        throw DbError(message, sqlite3_extended_errcode(handle_));
    }
}

}  // namespace qv
