#pragma once

#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace qv {

// What to do when an insert meets a row with the same key or unique values.
enum class Conflict { Abort, Replace, Ignore };

// The statements every repository runs, whether on the shared connection (`Database`) or on an
// open transaction (`Txn`). Arguments are JSON values and are always bound: an array for "?"
// placeholders, an object for named ones. Table and column names in insert/update come from the
// caller's code and are checked against the file's real schema before any SQL is built.
class Statement;

class DbSession {
public:
    virtual ~DbSession() = default;

    // Every row, each a map in the SELECT's column order.
    std::vector<Json> query(const std::string& sql, const Json& params = Json::array());
    // The first row, if any.
    std::optional<Json> queryOne(const std::string& sql, const Json& params = Json::array());
    // Hands every row to `visit` while the statement is on it, for long reads that add rows up
    // without building a map per row. The statement must not outlive the call.
    void eachRow(const std::string& sql, const Json& params, const std::function<void(const Statement&)>& visit);
    // Runs one statement; the number of rows it changed.
    std::int64_t execute(const std::string& sql, const Json& params = Json::array());
    // Inserts the row's keys as columns; the number of rows written (0 when ignored).
    std::int64_t insert(const std::string& table, const Json& row, Conflict conflict = Conflict::Abort);
    // UPDATE table SET <values' keys> WHERE <where>; `whereParams` fill the where clause's "?".
    std::int64_t update(const std::string& table, const Json& values, const std::string& where,
                        const Json& whereParams = Json::array());
    // The table's columns in order; empty when there is no such table.
    std::vector<std::string> columnsOf(const std::string& table);

protected:
    // Runs `work` on the raw connection with whatever exclusion this session needs.
    virtual void withHandle(const std::function<void(sqlite3*)>& work) = 0;
};

}  // namespace qv
