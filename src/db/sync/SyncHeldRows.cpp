/*
 * Stores refused rows as JSON text in `sync_outbox_held`, one entry per table and row id. `hold`
 * adds or refreshes an entry, `forCompany` reads entries back, and `release` removes one.
 */
#include "db/sync/SyncHeldRows.h"

#include "db/DbSession.h"

namespace qv {

void SyncHeldRows::hold(DbSession& session, const std::string& companyId, const std::string& table,
                        const std::string& rowId, const Json& row, const std::string& reason, std::int64_t at) {
    // Holding a row again replaces its content and reason but not `held_at`, so it keeps its place
    // in the order of `forCompany`.
    session.execute(
        "INSERT INTO sync_outbox_held (table_name, row_id, company_id, row_json, reason, held_at) "
        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (table_name, row_id) DO UPDATE SET company_id = excluded.company_id, "
        "row_json = excluded.row_json, reason = excluded.reason",
        Json::array({table, rowId, companyId, row.dump(), reason, at}));
}

bool SyncHeldRows::any(DbSession& session) {
    return session.queryOne("SELECT EXISTS (SELECT 1 FROM sync_outbox_held) AS held").value_or(Json())["held"] == 1;
}

void SyncHeldRows::release(DbSession& session, const std::string& table, const std::string& rowId) {
    session.execute("DELETE FROM sync_outbox_held WHERE table_name = ? AND row_id = ?", Json::array({table, rowId}));
}

std::vector<SyncHeldRows::Entry> SyncHeldRows::forCompany(DbSession& session, const std::string& companyId,
                                                          std::int64_t limit) {
    std::vector<Entry> out;
    // Table and row id settle ties in `held_at`. SQLite reads a negative LIMIT as no limit, which
    // the default of -1 relies on.
    for (const Json& row : session.query("SELECT table_name, row_id, row_json, reason, held_at FROM sync_outbox_held "
                                         "WHERE company_id = ? ORDER BY held_at, table_name, row_id LIMIT ?",
                                         Json::array({companyId, limit}))) {
        out.push_back({row["table_name"], row["row_id"], Json::parse(row["row_json"].get<std::string>()),
                       row["reason"], row["held_at"]});
    }
    return out;
}

std::int64_t SyncHeldRows::countFor(DbSession& session, const std::string& companyId) {
    // COUNT yields a row even when nothing matches, so the result is dereferenced without a test.
    return session.queryOne("SELECT COUNT(*) AS n FROM sync_outbox_held WHERE company_id = ?", Json::array({companyId}))
        ->at("n");
}

}  // namespace qv
