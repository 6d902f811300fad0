/*
 * Keeps the refused rows in one table, through whichever session the caller passes in. An entry is
 * identified by table name and row id, which is how it is written and cleared; listing and
 * counting go by company instead.
 */
#include "db/sync/SyncRefusals.h"

#include "db/DbSession.h"

namespace qv {

void SyncRefusals::record(DbSession& session, const std::string& companyId, const std::string& table,
                          const std::string& rowId, const std::string& reason, std::int64_t at) {
    // The upsert relies on a unique key over (table_name, row_id). A row refused at 100 and again
    // at 200 keeps one entry with the second reason and 200, so forCompany then lists it after a
    // row refused at 150.
    session.execute(
        "INSERT INTO sync_outbox_refused (table_name, row_id, company_id, reason, refused_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (table_name, row_id) DO UPDATE SET company_id = excluded.company_id, reason = excluded.reason, "
        "refused_at = excluded.refused_at",
        Json::array({table, rowId, companyId, reason, at}));
}

void SyncRefusals::clear(DbSession& session, const std::string& table, const std::string& rowId) {
    session.execute("DELETE FROM sync_outbox_refused WHERE table_name = ? AND row_id = ?", Json::array({table, rowId}));
}

std::vector<SyncRefusals::Entry> SyncRefusals::forCompany(DbSession& session, const std::string& companyId,
                                                          std::int64_t limit) {
    std::vector<Entry> out;
    // Table name and row id settle equal times, so the order is stable between calls. SQLite reads
    // a negative LIMIT as no limit, which is what makes the default of -1 return every entry.
    for (const Json& row : session.query("SELECT table_name, row_id, reason, refused_at FROM sync_outbox_refused "
                                         "WHERE company_id = ? ORDER BY refused_at, table_name, row_id LIMIT ?",
                                         Json::array({companyId, limit}))) {
        out.push_back({row["table_name"], row["row_id"], row["reason"], row["refused_at"]});
    }
    return out;
}

std::int64_t SyncRefusals::countFor(DbSession& session, const std::string& companyId) {
    // COUNT yields a row even when nothing matches, so the result is dereferenced without a check.
    return session.queryOne("SELECT COUNT(*) AS n FROM sync_outbox_refused WHERE company_id = ?",
                            Json::array({companyId}))
        ->at("n");
}

}  // namespace qv
