#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// One prepared SQL statement on a raw connection. Values only ever reach SQLite through the bind
// calls, so text holding quotes or wildcards stays data. The caller must hold the connection (a
// Txn or the shared connection's lock) for the statement's whole life.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // 1-based index, as SQLite counts.
    void bind(int index, const Json& value);
    // The name as written in the SQL (":id"), or without its prefix ("id").
    void bind(const std::string& name, const Json& value);
    void bindInt(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, const std::string& value);
    void bindNull(int index);
    // An array binds by position, an object by name, a lone scalar as the only argument; either
    // way every placeholder must be given. Null binds nothing.
    void bindAll(const Json& params);

    // Advances; true while a row is ready to read.
    bool step();
    void reset();

    int columnCount() const;
    std::string columnName(int index) const;
    bool columnIsNull(int index) const;
    // True for an INTEGER or REAL value (a REAL is read truncated by columnInt).
    bool columnIsNumber(int index) const;
    std::int64_t columnInt(int index) const;
    std::string columnText(int index) const;
    // The text without a copy; valid until the statement steps on.
    std::string_view columnView(int index) const;
    // The current row as a map in column order (INTEGER -> integer, REAL -> float, TEXT and BLOB
    // -> text, NULL -> null).
    Json row() const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;

    [[noreturn]] void fail() const;
    void check(int rc) const;
    int parameterIndex(const std::string& name) const;
};

}  // namespace qv
