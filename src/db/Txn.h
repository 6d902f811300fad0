#pragma once

#include "db/DbSession.h"

#include <mutex>

namespace qv {

class Database;

// One open transaction on the process's connection. It holds the connection for its whole life,
// so statements of other threads wait; it is rolled back on destruction unless committed. Create,
// use and destroy it on one thread.
class Txn : public DbSession {
public:
    enum class Mode { Immediate, Exclusive };

    explicit Txn(Database& db, Mode mode = Mode::Immediate);
    ~Txn() override;
    Txn(const Txn&) = delete;
    Txn& operator=(const Txn&) = delete;

    void commit();
    void rollback();
    bool isOpen() const { return open_; }

protected:
    void withHandle(const std::function<void(sqlite3*)>& work) override;

private:
    Database& db_;
    std::unique_lock<std::mutex> lock_;
    bool open_ = false;

    void finish(const char* sql);
};

}  // namespace qv
