/*
 * Holds the connection's mutex from BEGIN to the end of the transaction and records the owning
 * thread, so a nested open throws. Commit and rollback share one ending; the destructor rolls back
 * whatever is still open.
 */
#include "db/Txn.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace qv {

namespace {

void runPlain(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    while (statement.step()) {
    }
}

}  // namespace

Txn::Txn(Database& db, Mode mode) : db_(db) {
    // Tested before locking, since std::mutex is not recursive and must not be locked twice by one
    // thread.
    if (db_.inTransactionOnThisThread()) {
        throw std::logic_error("A transaction is already open on this thread; pass it on instead of opening another");
    }
    lock_ = std::unique_lock<std::mutex>(db_.mutex_);
    runPlain(db_.handle_, mode == Mode::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
    // Stored only after BEGIN; if that throws, the destructor never runs and lock_ alone frees the
    // mutex.
    db_.txnOwner_.store(std::this_thread::get_id());
    open_ = true;
}

Txn::~Txn() {
    if (open_) {
        // Best effort: a failed rollback still ends with SQLite discarding the transaction.
        sqlite3_exec(db_.handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        open_ = false;
    }
    if (lock_.owns_lock()) {
        db_.txnOwner_.store(std::thread::id());
        lock_.unlock();
    }
}

void Txn::commit() { finish("COMMIT"); }

void Txn::rollback() { finish("ROLLBACK"); }

void Txn::finish(const char* sql) {
    if (!open_) throw std::logic_error("The transaction has already ended");
    // A failed COMMIT leaves the transaction open; the destructor then rolls it back.
    runPlain(db_.handle_, sql);
    open_ = false;
    // Cleared before unlocking, or it could erase the id the next thread has just stored.
    db_.txnOwner_.store(std::thread::id());
    lock_.unlock();
}

void Txn::withHandle(const std::function<void(sqlite3*)>& work) {
    if (!open_) throw std::logic_error("The transaction has already ended");
    work(db_.handle_);
}

}  // namespace qv
