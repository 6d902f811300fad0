#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class DbSession;

// Local rows the server refused to store, each with the server's reason: they stay on this
// machine, not backed up, and are sent again with every push (with the rows queued behind them,
// which a refusal never holds back) until the server takes them, for example once the user has
// renamed a party whose name another machine took first. Local bookkeeping only.
class SyncRefusals {
public:
    struct Entry {
        std::string table;
        std::string rowId;
        std::string reason;
        std::int64_t refusedAt = 0;
    };

    // Marks the row refused (again) with this reason.
    static void record(DbSession& session, const std::string& companyId, const std::string& table,
                       const std::string& rowId, const std::string& reason, std::int64_t at);
    // The server took the row: it is backed up now.
    static void clear(DbSession& session, const std::string& table, const std::string& rowId);
    // The company's refused rows, oldest refusal first; the first `limit` of them unless it is -1.
    static std::vector<Entry> forCompany(DbSession& session, const std::string& companyId, std::int64_t limit = -1);
    static std::int64_t countFor(DbSession& session, const std::string& companyId);
};

}  // namespace qv
