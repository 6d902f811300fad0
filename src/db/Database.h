#pragma once

#include "db/DbSession.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

struct sqlite3;

namespace qv {

class Txn;
class WalCheckpointer;

// The one connection of the process. Its own statements (the shared connection) wait while a
// transaction is open on another thread; run from the thread that holds the open transaction they
// would wait for themselves, so they fail at once with std::logic_error instead.
class Database : public DbSession {
public:
    // Opens (creating when absent) the file at `path`, or a private in-memory file for ":memory:".
    explicit Database(const std::string& path);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }

    // Runs `work` in one IMMEDIATE transaction: committed when it returns, rolled back when it
    // throws (the error passes on unchanged). Returns what `work` returns.
    template <typename Work>
    auto inTransaction(Work&& work) -> std::invoke_result_t<Work, Txn&>;

    // Runs one fixed script of several statements (no arguments) on the shared connection.
    void executeScript(const std::string& sql);

    // True on the thread that holds this connection's open transaction.
    bool inTransactionOnThisThread() const;

    // Once the file is in write-ahead-log mode: the log is copied back into the file on a thread
    // of its own, so a commit that fills it does not wait for the copy and the disk's syncs.
    // Nothing for a file in memory.
    void copyLogInBackground();

protected:
    void withHandle(const std::function<void(sqlite3*)>& work) override;

private:
    friend class Txn;

    std::string path_;
    sqlite3* handle_ = nullptr;
    std::mutex mutex_;
    std::atomic<std::thread::id> txnOwner_{};
    std::unique_ptr<WalCheckpointer> checkpointer_;

    void refuseOnTxnThread(const char* what) const;
};

}  // namespace qv

#include "db/Txn.h"

namespace qv {

template <typename Work>
auto Database::inTransaction(Work&& work) -> std::invoke_result_t<Work, Txn&> {
    Txn txn(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<Work, Txn&>>) {
        std::forward<Work>(work)(txn);
        txn.commit();
    } else {
        auto result = std::forward<Work>(work)(txn);
        txn.commit();
        return result;
    }
}

}  // namespace qv
