#pragma once

#include "db/Database.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// Every statement the connection runs while the object lives (the programs of triggers aside), as
// its SQL and how many arguments it takes, to look at the plans of what a repository really ran.
class RecordedStatements {
public:
    explicit RecordedStatements(Database& db) : db_(db) {
        (db_.*Handle::of())([this](sqlite3* handle) { sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &record, this); });
    }
    ~RecordedStatements() {
        (db_.*Handle::of())([](sqlite3* handle) { sqlite3_trace_v2(handle, 0, nullptr, nullptr); });
    }
    RecordedStatements(const RecordedStatements&) = delete;
    RecordedStatements& operator=(const RecordedStatements&) = delete;

    struct Ran {
        std::string sql;
        int arguments = 0;
    };

    const std::vector<Ran>& statements() const { return ran_; }

private:
    // The connection's handle is the repositories' own; a test reaches it through the member
    // that lends it out, named from a class of its own.
    struct Handle : Database {
        using Lend = void (Database::*)(const std::function<void(sqlite3*)>&);
        static Lend of() { return &Handle::withHandle; }
    };

    Database& db_;
    std::vector<Ran> ran_;

    static int record(unsigned type, void* self, void* statement, void* text) {
        const char* sql = static_cast<const char*>(text);
        if (type == SQLITE_TRACE_STMT && sql != nullptr && std::strncmp(sql, "--", 2) != 0) {
            auto* prepared = static_cast<sqlite3_stmt*>(statement);
            static_cast<RecordedStatements*>(self)->ran_.push_back(
                {sqlite3_sql(prepared), sqlite3_bind_parameter_count(prepared)});
        }
        return 0;
    }
};

}  // namespace qv::test
