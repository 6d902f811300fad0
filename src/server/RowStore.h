#pragma once

#include "base/Json.h"
#include "server/ServerDb.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ClientRowCheck;
class StoredKeyCheck;
class StoredKeyColumns;
struct SyncTableInfo;

// The server's copy of the clients' synchronised rows, one JSON payload per (table, key,
// tenant), with the change stamp that orders the pull feed. Callers hold the database lock.
class RowStore {
public:
    // What a push reads of a row already stored.
    struct Stored {
        std::int64_t syncVersion = 0;
        // The company whose feed carries the row; none for tenant rows.
        std::optional<std::string> companyId;
        // A posted document (PostedVersion): only a posted version may stand over it.
        bool posted = false;
        // Which posting it is (PostedVersion::postingOf): no other posting may stand over it. For an
        // order, which conversion it is (ConvertedOrder::conversionOf), read alike.
        Json posting = Json::object();
    };

    // Where a pull stands in the feed: after the change (since, afterTable, afterRowId).
    struct FeedCursor {
        std::int64_t since = 0;
        std::optional<std::string> afterRowId;
        std::optional<std::string> afterTable;
    };

    RowStore(ServerDb& db, const StoredKeyColumns& keys, ClientRowCheck& check, StoredKeyCheck& keyCheck);

    // Stores `row` (the whole row; its updated_at is the change stamp). `companyId` is the
    // company whose feed carries the row; tenant rows have none. Whatever endpoint made it, a row
    // no client could hold, alone or beside the stored rows (a unique value another row holds, a
    // row it refers to that is not stored), is refused (ServerError 400): once stored it would
    // fail every pull.
    void put(const SyncTableInfo& table, const std::string& tenantId, const std::optional<std::string>& companyId,
             const Json& row);
    // `put` for a row that has passed ClientRowCheck::check and the stored-key check already.
    void putChecked(const SyncTableInfo& table, const std::string& tenantId,
                    const std::optional<std::string>& companyId, const Json& row);
    // Whether a stored row of `table` (deleted ones included) holds a unique-key value of `row`,
    // found by the key's index without reading the table.
    bool keyHeld(const std::string& tenantId, const SyncTableInfo& table, const Json& row);
    // The stored rows of one table among `rowIds` (deleted ones included), by row id, in one read.
    std::map<std::string, Stored> storedAmong(const std::string& table, const std::vector<std::string>& rowIds,
                                              const std::string& tenantId);

    // One change of the pull feed, its row kept as the JSON text it was stored as.
    struct FeedChange {
        std::string table;
        std::string rowId;
        bool deleted = false;
        std::string payloadText;
        std::int64_t syncVersion = 0;
        std::optional<std::string> deviceId;
        std::int64_t createdAt = 0;
        std::int64_t updatedAt = 0;
    };

    struct FeedPage {
        std::vector<FeedChange> changes;
        bool hasMore = false;
    };
    // Change records after the cursor in the order (updated_at, table, row id): at most `limit`
    // of them, and no more than `maxBytes` of stored rows unless the first alone is larger.
    FeedPage changesAfter(const std::string& tenantId, const std::string& companyId, const FeedCursor& cursor,
                          int limit, std::size_t maxBytes);
    // Rows of one table of a company in a stable order (insertion order), from `offset`; all of
    // them for a limit of -1.
    Json tableRows(const std::string& tenantId, const std::string& companyId, const std::string& table,
                   std::int64_t offset, std::int64_t limit);
    struct TablePage {
        Json rows;
        bool hasMore = false;
    };
    // `tableRows` as a page: at most `limit` rows, and no more than `maxBytes` of them unless
    // the first alone is larger.
    TablePage tablePage(const std::string& tenantId, const std::string& companyId, const std::string& table,
                        std::int64_t offset, std::int64_t limit, std::size_t maxBytes);

    // The live rows of one table across a tenant whose payload member `member` holds `value`,
    // oldest first (e.g. the e-invoices of an IRN).
    Json rowsWith(const std::string& tenantId, const std::string& table, const std::string& member,
                  const std::string& value);

    // The live (not deleted) rows of one table across a tenant, e.g. its companies.
    Json tenantRows(const std::string& tenantId, const std::string& table);

private:
    std::string putSql() const;

    ServerDb& db_;
    const StoredKeyColumns& keys_;
    ClientRowCheck& check_;
    StoredKeyCheck& keyCheck_;
    const std::string putSql_;
};

}  // namespace qv
