#include "db/sync/SyncOutbox.h"

#include "base/AppLogger.h"
#include "db/Database.h"
#include "db/Txn.h"

#include <algorithm>
#include <cctype>


namespace qv {

namespace {

constexpr const char* kSyncOutboxCaller = "SyncOutbox";
constexpr const char* kChangeNoColumn = "sync_outbox_change_no";

// The counter and the pause switch share one row. The switch is cleared at every open: it is
// only ever set inside a transaction that clears it again before committing.
const char* const kOutboxTables = R"sql(
CREATE TABLE IF NOT EXISTS sync_outbox_state (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  paused INTEGER NOT NULL DEFAULT 0,
  last_change_no INTEGER NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO sync_outbox_state (id, paused, last_change_no) VALUES (1, 0, 0);
UPDATE sync_outbox_state SET paused = 0 WHERE paused <> 0;
CREATE TABLE IF NOT EXISTS sync_outbox (
  table_name TEXT NOT NULL,
  row_id TEXT NOT NULL,
  change_no INTEGER NOT NULL,
  PRIMARY KEY (table_name, row_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sync_outbox_order ON sync_outbox (table_name, change_no);
CREATE TABLE IF NOT EXISTS sync_outbox_refused (
  table_name TEXT NOT NULL,
  row_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  reason TEXT NOT NULL,
  refused_at INTEGER NOT NULL,
  PRIMARY KEY (table_name, row_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sync_outbox_held (
  table_name TEXT NOT NULL,
  row_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  row_json TEXT NOT NULL,
  reason TEXT NOT NULL,
  held_at INTEGER NOT NULL,
  PRIMARY KEY (table_name, row_id)
) WITHOUT ROWID;
)sql";

std::string outboxIdentifier(const std::string& identifier) { return "\"" + identifier + "\""; }

std::string outboxLiteral(const std::string& text) { return "'" + text + "'"; }

struct OutboxTable {
    std::string name;
    std::string primaryKey;
};

// Tables carrying the sync columns, each with its one primary-key column.
std::vector<OutboxTable> synchronisedTables(Txn& txn) {
    std::vector<OutboxTable> tables;
    const auto names = txn.query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "AND name NOT LIKE 'sync_outbox%' ORDER BY name");
    for (const Json& entry : names) {
        const std::string name = entry["name"];
        std::vector<std::string> keys;
        bool versioned = false;
        for (const Json& column : txn.query("SELECT name, pk FROM pragma_table_info(?)", Json::array({name}))) {
            if (column["pk"].get<std::int64_t>() > 0) keys.push_back(column["name"]);
            if (column["name"] == "sync_version") versioned = true;
        }
        if (versioned && keys.size() == 1) tables.push_back({name, keys.front()});
    }
    return tables;
}

// Every insert or update made here queues the row with the next change number; a row already
// queued moves to the end. Written as an upsert, which an outer INSERT OR IGNORE/REPLACE cannot
// turn into "keep the old entry".
std::vector<std::string> triggersFor(const OutboxTable& table) {
    const std::string record =
        " WHEN (SELECT paused FROM sync_outbox_state WHERE id = 1) = 0 BEGIN "
        "UPDATE sync_outbox_state SET last_change_no = last_change_no + 1 WHERE id = 1; "
        "INSERT INTO sync_outbox (table_name, row_id, change_no) VALUES (" +
        outboxLiteral(table.name) + ", NEW." + outboxIdentifier(table.primaryKey) +
        ", (SELECT last_change_no FROM sync_outbox_state WHERE id = 1)) "
        "ON CONFLICT (table_name, row_id) DO UPDATE SET change_no = excluded.change_no; END";
    const auto create = [&table](const char* event) {
        std::string name = "sync_outbox_" + table.name + "_" + event;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return "CREATE TRIGGER IF NOT EXISTS " + outboxIdentifier(name) + " AFTER " + event + " ON " + outboxIdentifier(table.name);
    };
    return {create("INSERT") + record, create("UPDATE") + record,
            // A row removed for good has nothing left to send.
            create("DELETE") + " BEGIN DELETE FROM sync_outbox WHERE table_name = " + outboxLiteral(table.name) +
                " AND row_id = OLD." + outboxIdentifier(table.primaryKey) + "; END"};
}

}  // namespace

void SyncOutbox::install(Database& db) {
    db.executeScript(kOutboxTables);
    db.inTransaction([](Txn& txn) {
        for (const OutboxTable& table : synchronisedTables(txn)) {
            for (const std::string& sql : triggersFor(table)) txn.execute(sql);
        }
    });
}

std::vector<SyncOutbox::Pending> SyncOutbox::pending(DbSession& session, const std::string& table,
                                                     const std::string& primaryKey, const std::string& scope,
                                                     const Json& scopeParams, std::int64_t afterChangeNo,
                                                     int limit) {
    // CROSS JOIN keeps the queue as the outer loop, read in change order through its index; the
    // planner might otherwise scan the company's rows and sort them for every window.
    const std::string sql = std::string("SELECT o.change_no AS ") + kChangeNoColumn + ", t.* FROM sync_outbox o CROSS JOIN " +
                            outboxIdentifier(table) + " t ON t." + outboxIdentifier(primaryKey) +
                            " = o.row_id WHERE o.table_name = ? AND o.change_no > ? AND (" + scope +
                            ") ORDER BY o.change_no LIMIT " + std::to_string(limit);
    Json params = Json::array({table, afterChangeNo});
    for (const Json& param : scopeParams) params.push_back(param);
    std::vector<Pending> out;
    for (Json& row : session.query(sql, params)) {
        const std::int64_t changeNo = row[kChangeNoColumn];
        row.erase(kChangeNoColumn);
        std::string rowId = row.at(primaryKey).get<std::string>();
        out.push_back({std::move(row), std::move(rowId), changeNo});
    }
    return out;
}

std::int64_t SyncOutbox::countPending(DbSession& session, const std::string& table, const std::string& primaryKey,
                                      const std::string& scope, const Json& scopeParams) {
    // The queue is the outer loop, read over its own index for the table, as in `pending`.
    const std::string sql = "SELECT COUNT(*) AS n FROM sync_outbox o CROSS JOIN " + outboxIdentifier(table) + " t ON t." +
                            outboxIdentifier(primaryKey) +
                            " = o.row_id WHERE o.table_name = ? AND (" + scope +
                            ") AND NOT EXISTS (SELECT 1 FROM sync_outbox_refused r "
                            "WHERE r.table_name = o.table_name AND r.row_id = o.row_id)";
    Json params = Json::array({table});
    for (const Json& param : scopeParams) params.push_back(param);
    return session.queryOne(sql, params)->at("n").get<std::int64_t>();
}

void SyncOutbox::markSent(DbSession& db, const std::string& table, std::vector<Pending>::const_iterator first,
                          std::vector<Pending>::const_iterator last) {
    if (first == last) return;
    // Change numbers are unique across the queue and an entry changed again has a new one, so
    // the numbers read are exactly the entries to remove. One statement per page.
    std::string marks;
    Json params = Json::array({table});
    for (auto entry = first; entry != last; ++entry) {
        marks += params.size() == 1 ? "?" : ", ?";
        params.push_back(entry->changeNo);
    }
    db.execute("DELETE FROM sync_outbox WHERE table_name = ? AND change_no IN (" + marks + ")", params);
}

void SyncOutbox::forget(DbSession& session, const std::string& table, const std::string& rowId) {
    session.execute("DELETE FROM sync_outbox WHERE table_name = ? AND row_id = ?", Json::array({table, rowId}));
    // The refusal was of the local version, which the server's has now replaced.
    session.execute("DELETE FROM sync_outbox_refused WHERE table_name = ? AND row_id = ?", Json::array({table, rowId}));
}

SyncOutbox::Paused::Paused(Txn& txn) : txn_(txn) {
    txn_.execute("UPDATE sync_outbox_state SET paused = 1 WHERE id = 1");
}

SyncOutbox::Paused::~Paused() {
    try {
        if (txn_.isOpen()) txn_.execute("UPDATE sync_outbox_state SET paused = 0 WHERE id = 1");
    } catch (const std::exception& error) {
        // The transaction is failing anyway; its rollback takes the switch back with it.
        AppLogger::e("Could not resume the sync outbox", kSyncOutboxCaller, error);
    }
}

}  // namespace qv
