#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class DbSession;

// Rows from the server that this machine's database refused (a unique key one of its own rows
// already holds, a reference to a row it lacks). Each is kept aside with the database's reason,
// and the rest of the pull goes on: one such row once failed every pull of the company for good.
// A held row is tried again at every sync, so it is stored once the user has renamed the local row
// in its way or its parent has arrived. Local bookkeeping only.
class SyncHeldRows {
public:
    struct Entry {
        std::string table;
        std::string rowId;
        Json row;  // the whole row as it would be stored
        std::string reason;
        std::int64_t heldAt = 0;
    };

    static void hold(DbSession& session, const std::string& companyId, const std::string& table,
                     const std::string& rowId, const Json& row, const std::string& reason, std::int64_t at);
    // Whether any row is held, of any company: while none is, a write has nothing to release.
    static bool any(DbSession& session);
    // The row was stored, or is gone from the server: nothing is held for it any more.
    static void release(DbSession& session, const std::string& table, const std::string& rowId);
    // The company's held rows, oldest first; the first `limit` of them unless it is -1.
    static std::vector<Entry> forCompany(DbSession& session, const std::string& companyId, std::int64_t limit = -1);
    static std::int64_t countFor(DbSession& session, const std::string& companyId);
};

}  // namespace qv
