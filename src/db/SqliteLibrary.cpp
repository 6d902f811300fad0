#include "db/SqliteLibrary.h"

#include <sqlite3.h>

#include <mutex>

namespace qv {

void SqliteLibrary::prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Without a lookaside allocator every statement step allocates, and SQLite's counting of
        // those allocations takes one lock for the whole process, which a client and the server
        // working at once both queue for. Nothing here reads the counts or sets a heap limit.
        // Once SQLite has started (a connection was opened elsewhere first) the call is refused
        // and changes nothing.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

}  // namespace qv
