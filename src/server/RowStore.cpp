/*
 * Stores synced rows as JSON payloads in `sync_rows`, with the fields that queries need copied
 * into columns beside them. Writes go through one prepared upsert text: `put` runs the checks
 * first, while `putChecked` goes straight to the write. Reads look up stored versions for a set of
 * ids, resume a change feed from a cursor, or return one table's payloads. The paged reads that
 * report `hasMore` ask for one row beyond the limit to learn whether anything follows.
 */
#include "server/RowStore.h"

#include "domain/documents/ConvertedOrder.h"
#include "domain/documents/PostedVersion.h"
#include "server/ClientRowCheck.h"
#include "server/StoredKeyCheck.h"
#include "server/StoredKeyColumns.h"
#include "server/SyncTableList.h"

namespace qv {

namespace {

// A missing member and one of another type, such as a fraction or a string, both give the
// fallback.
std::int64_t intOr(const Json& row, const char* key, std::int64_t fallback) {
    const auto it = row.find(key);
    return (it != row.end() && it->is_number_integer()) ? it->get<std::int64_t>() : fallback;
}

std::optional<std::string> textOf(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Tenant rows belong to every company's feed of that tenant. The feed is read as two ordered
// index ranges merged (the company's rows, then the tenant rows filed under no or another
// company), so a page costs its own rows rather than a sort of the whole tenant.
const char* const kCompanyFeed = "tenant_id = ?1 AND company_id = ?2";
// IS NOT also matches a null company, which <> would not. It makes this range disjoint from the
// company's own, so joining the two with UNION ALL repeats no row.
const char* const kTenantFeed = "tenant_id = ?1 AND table_name = 'tenant' AND company_id IS NOT ?2";

// Tenant rows are found whatever company they are filed under. That text leaves ?2 out, but the
// parameters keep their numbers, so callers bind both forms alike.
std::string tableScope(const std::string& table) {
    return table == "tenant" ? "tenant_id = ?1 AND table_name = ?3" : "tenant_id = ?1 AND company_id = ?2 AND table_name = ?3";
}

}  // namespace

RowStore::RowStore(ServerDb& db, const StoredKeyColumns& keys, ClientRowCheck& check, StoredKeyCheck& keyCheck)
    : db_(db), keys_(keys), check_(check), keyCheck_(keyCheck), putSql_(putSql()) {}

// The placeholders are positional: ten fixed columns, then one for each key column. With two key
// columns there are twelve, the keys at 11 and 12. A change to the column list must be matched by
// the binds in `putChecked`.
std::string RowStore::putSql() const {
    std::string columns;
    std::string values;
    std::string updates;
    for (int n = 1; n <= keys_.count(); ++n) {
        const std::string column = StoredKeyColumns::column(n);
        columns += ", " + column;
        values += ", ?";
        updates += ", " + column + " = excluded." + column;
    }
    // A row is identified by table, id and tenant. Company is not part of that identity, so
    // storing the row under another company moves it instead of adding a second one.
    return "INSERT INTO sync_rows (table_name, row_id, tenant_id, company_id, updated_at, created_at, sync_version, "
           "is_deleted, device_id, payload" + columns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?" + values + ") "
           "ON CONFLICT(table_name, row_id, tenant_id) DO UPDATE SET company_id = excluded.company_id, "
           "updated_at = excluded.updated_at, created_at = excluded.created_at, "
           "sync_version = excluded.sync_version, is_deleted = excluded.is_deleted, "
           "device_id = excluded.device_id, payload = excluded.payload" + updates;
}

void RowStore::put(const SyncTableInfo& table, const std::string& tenantId,
                   const std::optional<std::string>& companyId, const Json& row) {
    // No result is looked at here, so only an exception from one of these checks keeps the row
    // from being written.
    check_.check(table.name, row.at(table.primaryKey).get<std::string>(), row);
    keyCheck_.requireFree(tenantId, table, row, *this);
    putChecked(table, tenantId, companyId, row);
}

// For callers that have already done the checks `put` makes. The row must carry its primary key as
// a string, or the JSON access throws before anything is written.
void RowStore::putChecked(const SyncTableInfo& table, const std::string& tenantId,
                          const std::optional<std::string>& companyId, const Json& row) {
    const std::string rowId = row.at(table.primaryKey).get<std::string>();
    auto stmt = db_.prepare(putSql_);
    stmt.bind(1, table.name)
        .bind(2, rowId)
        .bind(3, tenantId)
        .bindOptional(4, companyId)
        .bind(5, intOr(row, "updated_at", 0))
        .bind(6, intOr(row, "created_at", 0))
        .bind(7, intOr(row, "sync_version", 1))
        .bind(8, intOr(row, "is_deleted", 0) == 1 ? std::int64_t{1} : std::int64_t{0})
        .bindOptional(9, textOf(row, "device_id"))
        .bind(10, row.dump());
    // Key columns start at 11, right after the ten fixed ones.
    keys_.bindKeys(stmt, 11, table.name, row);
    stmt.run();
}

bool RowStore::keyHeld(const std::string& tenantId, const SyncTableInfo& table, const Json& row) {
    return keyCheck_.keyHeld(tenantId, table, row);
}

// Ids without a stored row are simply absent from the result. Deleted rows are included and no
// company filter applies, so a caller sees the version of a row that was deleted or belongs to
// another company.
std::map<std::string, RowStore::Stored> RowStore::storedAmong(const std::string& table,
                                                              const std::vector<std::string>& rowIds,
                                                              const std::string& tenantId) {
    std::map<std::string, Stored> stored;
    if (rowIds.empty()) return stored;
    // The ids travel as one bound JSON list, so a page of any size is one prepared statement.
    // The payload is read for its posting only where posting decides between versions.
    std::string posting;
    // A CASE without ELSE gives null, so for other tables these columns come back empty and the
    // payload is not parsed.
    for (const char* column : PostedVersion::kPostingColumns) {
        posting += std::string(", CASE WHEN ?4 THEN json_extract(payload, '$.") + column + "') END";
    }
    // An order's conversion is read alike, where conversions decide between versions.
    posting += std::string(", CASE WHEN ?5 THEN json_extract(payload, '$.") + ConvertedOrder::kColumn + "') END";
    auto stmt = db_.prepare("SELECT row_id, sync_version, company_id" + posting +
                            " FROM sync_rows WHERE table_name = ?1 AND tenant_id = ?2 AND row_id IN "
                            "(SELECT value FROM json_each(?3))");
    stmt.bind(1, table).bind(2, tenantId).bind(3, Json(rowIds).dump());
    stmt.bind(4, std::int64_t{PostedVersion::isPostedKind(table) ? 1 : 0});
    stmt.bind(5, std::int64_t{ConvertedOrder::isOrderTable(table) ? 1 : 0});
    while (stmt.step()) {
        Json read = Json::object();
        // Columns 0 to 2 are the id, version and company. The posting columns follow in the order
        // of `kPostingColumns`, with the conversion last, so this loop must run exactly as the one
        // that built the SELECT.
        int at = 3;
        for (const char* column : PostedVersion::kPostingColumns) {
            if (!stmt.isNull(at)) read[column] = stmt.text(at);
            ++at;
        }
        if (!stmt.isNull(at)) read[ConvertedOrder::kColumn] = stmt.text(at);
        // Worked out before the `Stored` is built, because `read` is moved into it.
        const bool posted = PostedVersion::isPosted(read);
        stored[stmt.text(0)] = Stored{stmt.integer(1),
                                      stmt.isNull(2) ? std::nullopt : std::optional<std::string>(stmt.text(2)),
                                      posted, std::move(read)};
    }
    return stored;
}

RowStore::FeedPage RowStore::changesAfter(const std::string& tenantId, const std::string& companyId,
                                          const FeedCursor& cursor, int limit, std::size_t maxBytes) {
    // Changes are ordered totally by (stamp, table, row id): rows of different tables may share
    // a stamp and an id. A cursor without a row id comes from a snapshot or sign-up reply, which
    // already held every row stamped up to its server time. One with a row id but no table
    // comes from a client that predates the table in the cursor and keeps its old meaning.
    std::string after = "updated_at > ?3";
    if (cursor.afterRowId && cursor.afterTable) {
        // Row values compare left to right. After the cursor (100, "items", "b"), the rows (100,
        // "items", "c") and (100, "parties", "a") follow, while (100, "items", "a") does not.
        after = "(updated_at, table_name, row_id) > (?3, ?4, ?5)";
    } else if (cursor.afterRowId) {
        // Among rows sharing the cursor's stamp, only the row id decides here, whatever their
        // table.
        after = "updated_at >= ?3 AND (updated_at > ?3 OR row_id > ?5)";
    }
    const std::string columns =
        "SELECT table_name, row_id, is_deleted, payload, sync_version, device_id, created_at, updated_at "
        "FROM sync_rows WHERE ";
    // Both halves use the same numbered parameters, so each is bound once. The ORDER BY and LIMIT
    // apply to the union as a whole, not to its second half.
    auto stmt = db_.prepare(columns + kCompanyFeed + " AND " + after + " UNION ALL " + columns + kTenantFeed +
                            " AND " + after + " ORDER BY updated_at, table_name, row_id LIMIT ?6");
    stmt.bind(1, tenantId).bind(2, companyId).bind(3, cursor.since);
    if (cursor.afterTable) stmt.bind(4, *cursor.afterTable);
    if (cursor.afterRowId) stmt.bind(5, *cursor.afterRowId);
    // The extra row is never returned; reaching it shows that the page is not the last.
    stmt.bind(6, static_cast<std::int64_t>(limit) + 1);

    FeedPage page;
    std::size_t bytes = 0;
    while (stmt.step()) {
        std::string payload = stmt.text(3);
        bytes += payload.size();
        // The first row goes out even when it alone exceeds `maxBytes`, or the feed could never
        // get past it. With a maximum of 1000 and payloads of 700 and 400, the second would make
        // 1100, so the page ends after one row and reports more.
        if (static_cast<int>(page.changes.size()) == limit || (!page.changes.empty() && bytes > maxBytes)) {
            page.hasMore = true;
            break;
        }
        page.changes.push_back(FeedChange{stmt.text(0), stmt.text(1), stmt.integer(2) == 1, std::move(payload),
                                          stmt.integer(4),
                                          stmt.isNull(5) ? std::nullopt : std::optional<std::string>(stmt.text(5)),
                                          stmt.integer(6), stmt.integer(7)});
    }
    return page;
}

// Deleted rows are included. Overwriting a row keeps its rowid, so updates between two reads do
// not shift the offsets.
Json RowStore::tableRows(const std::string& tenantId, const std::string& companyId, const std::string& table,
                         std::int64_t offset, std::int64_t limit) {
    auto stmt = db_.prepare("SELECT payload FROM sync_rows WHERE " + tableScope(table) +
                            " ORDER BY rowid LIMIT ?4 OFFSET ?5");
    stmt.bind(1, tenantId).bind(2, companyId).bind(3, table).bind(4, limit).bind(5, offset);
    Json rows = Json::array();
    while (stmt.step()) rows.push_back(Json::parse(stmt.text(0)));
    return rows;
}

// Stops by count or size as `changesAfter` does. Since size can cut a page short, the next offset
// must advance by the rows returned, not by `limit`.
RowStore::TablePage RowStore::tablePage(const std::string& tenantId, const std::string& companyId,
                                        const std::string& table, std::int64_t offset, std::int64_t limit,
                                        std::size_t maxBytes) {
    auto stmt = db_.prepare("SELECT payload FROM sync_rows WHERE " + tableScope(table) +
                            " ORDER BY rowid LIMIT ?4 OFFSET ?5");
    stmt.bind(1, tenantId).bind(2, companyId).bind(3, table).bind(4, limit + 1).bind(5, offset);
    TablePage page{Json::array(), false};
    std::size_t bytes = 0;
    while (stmt.step()) {
        const std::string payload = stmt.text(0);
        bytes += payload.size();
        if (static_cast<std::int64_t>(page.rows.size()) == limit || (!page.rows.empty() && bytes > maxBytes)) {
            page.hasMore = true;
            break;
        }
        page.rows.push_back(Json::parse(payload));
    }
    return page;
}

// `member` becomes part of a JSON path, so it must be a plain member name; a dot in it would reach
// into a nested object. The value is bound as text, so a member stored as a JSON number does not
// match. Rows come from every company of the tenant.
Json RowStore::rowsWith(const std::string& tenantId, const std::string& table, const std::string& member,
                        const std::string& value) {
    auto stmt = db_.prepare(
        "SELECT payload FROM sync_rows WHERE tenant_id = ? AND table_name = ? AND is_deleted = 0 "
        "AND json_extract(payload, ?) = ? ORDER BY rowid");
    stmt.bind(1, tenantId).bind(2, table).bind(3, "$." + member).bind(4, value);
    Json rows = Json::array();
    while (stmt.step()) rows.push_back(Json::parse(stmt.text(0)));
    return rows;
}

// Unlike `tableRows`, this spans the tenant's companies, leaves out deleted rows and reads
// everything at once, without paging.
Json RowStore::tenantRows(const std::string& tenantId, const std::string& table) {
    auto stmt = db_.prepare(
        "SELECT payload FROM sync_rows WHERE tenant_id = ? AND table_name = ? AND is_deleted = 0 ORDER BY rowid");
    stmt.bind(1, tenantId).bind(2, table);
    Json rows = Json::array();
    while (stmt.step()) rows.push_back(Json::parse(stmt.text(0)));
    return rows;
}

}  // namespace qv
