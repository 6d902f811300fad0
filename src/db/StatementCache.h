#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// Prepared statements kept per connection for their next use. Preparing an insert compiles every
// trigger on its table, which costs more than running it; the same few statements run at every
// posting, so each is prepared once per connection. A statement is handed out to one user at a
// time: while it is out, a second user of the same text gets a fresh one. Thread-safe; a
// connection's statements must be dropped before it is closed.
class StatementCache {
public:
    // A statement for `sql` on `db`: a cached one (reset, no bindings), or nullptr when none is
    // free and the caller must prepare its own.
    static sqlite3_stmt* take(sqlite3* db, const std::string& sql);
    // Gives a statement back after use; it is reset and kept (the connection's least recently used
    // statement makes room when the cache is full), or finalized when one is already kept for the text.
    static void give(sqlite3* db, const std::string& sql, sqlite3_stmt* statement);
    // Finalizes every cached statement of `db` (before the connection closes).
    static void drop(sqlite3* db);
};

}  // namespace qv
