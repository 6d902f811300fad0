#pragma once

#include "server/ServerDb.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

// Every numbering counter the stand-in server keeps in its database file `serverDb`: type, prefix,
// year and the last number given. A number asked of the server moves one of them.
inline std::vector<std::string> serverCounters(const std::filesystem::path& serverDb) {
    sqlite3* db = nullptr;
    std::vector<std::string> counters;
    if (sqlite3_open_v2(serverDb.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        ServerStmt stmt(db, "SELECT doc_type, prefix, financial_year, last_number FROM doc_counters ORDER BY 1, 2, 3");
        while (stmt.step()) {
            counters.push_back(stmt.text(0) + " " + stmt.text(1) + " " + stmt.text(2) + " " +
                               std::to_string(stmt.integer(3)));
        }
    }
    sqlite3_close(db);
    return counters;
}

}  // namespace qv::test
