/*
 * Runs SQL with JSON arguments and hands rows back as JSON or one by one to a visitor. The public
 * methods reach the connection through withHandle, so the subclass decides on locking, and a whole
 * call, from preparing the statement to reading the change count, runs inside it. insert and
 * update check table and column names against the schema before joining them into SQL, while
 * values travel only as bound arguments.
 */
#include "db/DbSession.h"

#include "base/AppError.h"
#include "db/Statement.h"

#include <sqlite3.h>


namespace qv {

namespace {

std::vector<Json> allRows(sqlite3* db, const std::string& sql, const Json& params) {
    Statement statement(db, sql);
    statement.bindAll(params);
    std::vector<Json> rows;
    while (statement.step()) rows.push_back(statement.row());
    return rows;
}

std::int64_t runChanges(sqlite3* db, const std::string& sql, const Json& params) {
    Statement statement(db, sql);
    statement.bindAll(params);
    // Stepping to the end finishes the statement before the count is read. SQLite counts only
    // direct changes: rows touched by triggers, or deleted by REPLACE to make room, are left out.
    while (statement.step()) {
    }
    return sqlite3_changes64(db);
}

std::vector<std::string> tableColumns(sqlite3* db, const std::string& table) {
    // The table name is bound, so even an unknown or hostile name only finds no columns.
    Statement statement(db, "SELECT name FROM pragma_table_info(?)");
    statement.bindText(1, table);
    std::vector<std::string> columns;
    while (statement.step()) columns.push_back(statement.columnText(0));
    return columns;
}

std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// Checks every key of `values` against the real columns of `table`, so that no name that is not
// already part of the schema ever becomes part of an SQL text.
void requireColumns(sqlite3* db, const std::string& table, const Json& values) {
    if (!values.is_object() || values.empty()) {
        throw AppError("No values given for table " + table);
    }
    // SQLite answers these from its parsed schema, with no statement to prepare per write.
    auto exists = [&](const char* column) {
        return sqlite3_table_column_metadata(db, "main", table.c_str(), column, nullptr, nullptr,
                                             nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // With a null column SQLite only reports whether the table exists, and a view counts as
    // missing.
    if (!exists(nullptr)) throw AppError("Unknown table " + table);
    for (const auto& [key, value] : values.items()) {
        if (!exists(key.c_str())) throw AppError("Unknown column " + key + " in table " + table);
    }
}

const char* conflictClause(Conflict conflict) {
    switch (conflict) {
    case Conflict::Replace:
        return "INSERT OR REPLACE INTO ";
    case Conflict::Ignore:
        return "INSERT OR IGNORE INTO ";
    case Conflict::Abort:
        break;
    }
    return "INSERT OR ABORT INTO ";
}

}  // namespace

std::vector<Json> DbSession::query(const std::string& sql, const Json& params) {
    std::vector<Json> rows;
    withHandle([&](sqlite3* db) { rows = allRows(db, sql, params); });
    return rows;
}

std::optional<Json> DbSession::queryOne(const std::string& sql, const Json& params) {
    std::optional<Json> first;
    withHandle([&](sqlite3* db) {
        Statement statement(db, sql);
        statement.bindAll(params);
        // One step is enough: later rows are not fetched, and no row leaves the result empty.
        if (statement.step()) first = statement.row();
    });
    return first;
}

void DbSession::eachRow(const std::string& sql, const Json& params,
                        const std::function<void(const Statement&)>& visit) {
    // visit runs inside withHandle, so on a Database the mutex is held: a call from visit to the
    // same Database would block on itself.
    withHandle([&](sqlite3* db) {
        Statement statement(db, sql);
        statement.bindAll(params);
        while (statement.step()) visit(statement);
    });
}

std::int64_t DbSession::execute(const std::string& sql, const Json& params) {
    std::int64_t changes = 0;
    withHandle([&](sqlite3* db) { changes = runChanges(db, sql, params); });
    return changes;
}

std::int64_t DbSession::insert(const std::string& table, const Json& row, Conflict conflict) {
    std::int64_t changes = 0;
    withHandle([&](sqlite3* db) {
        requireColumns(db, table, row);
        std::string names;
        std::string marks;
        Json args = Json::array();
        // Names, marks and values grow in the same pass and so stay aligned: {"a": 1, "b": 2}
        // gives ("a", "b") VALUES (?, ?) with [1, 2].
        for (const auto& [key, value] : row.items()) {
            if (!args.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += quoted(key);
            marks += "?";
            args.push_back(value);
        }
        std::string sql = conflictClause(conflict) + quoted(table) + " (" + names + ") VALUES (" + marks + ")";
        changes = runChanges(db, sql, args);
    });
    return changes;
}

std::int64_t DbSession::update(const std::string& table, const Json& values, const std::string& where,
                               const Json& whereParams) {
    // The SET part uses plain ? marks, so only a list can carry on after its values; named
    // arguments have no place in it.
    if (!whereParams.is_array()) throw AppError("Update arguments must be a list");
    std::int64_t changes = 0;
    withHandle([&](sqlite3* db) {
        requireColumns(db, table, values);
        std::string sets;
        Json args = Json::array();
        for (const auto& [key, value] : values.items()) {
            if (!args.empty()) sets += ", ";
            sets += quoted(key) + " = ?";
            args.push_back(value);
        }
        // Plain ? marks are numbered from left to right, so the SET values must come before the
        // WHERE ones: {"status": "x"} with "id = ?" and [7] binds ["x", 7].
        for (const Json& value : whereParams) args.push_back(value);
        std::string sql = "UPDATE " + quoted(table) + " SET " + sets;
        // An empty where changes every row of the table.
        if (!where.empty()) sql += " WHERE " + where;
        changes = runChanges(db, sql, args);
    });
    return changes;
}

std::vector<std::string> DbSession::columnsOf(const std::string& table) {
    std::vector<std::string> columns;
    withHandle([&](sqlite3* db) { columns = tableColumns(db, table); });
    return columns;
}

}  // namespace qv
