#pragma once

#include "base/Json.h"
#include "db/sync/SyncOutbox.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class SyncInsertBatch;
class Txn;
struct TableMetaEntry;

// Writes rows that came from the server into the local tables on one open transaction. Column
// names are checked against the table's real columns before any SQL is built, because they come
// from the wire; values are always bound. While it lives, its writes are not queued for the
// push (they are the server's already), and a row it replaces leaves the push queue: the local
// change it held was overtaken.
class SyncRowWriter {
public:
    explicit SyncRowWriter(Txn& txn);

    // Inserts the row when its key is absent, otherwise updates the local row to it when the row's
    // `sync_version` is higher than the local one, or equal to it while no local change of the row
    // is queued; anything else is ignored, so a pulled row never lowers a version nor overrides
    // a local change still to be pushed. The row is the server's whole: a column it does not carry
    // (a row an earlier version of the program sent) is cleared as an insert would leave it, never
    // kept from the local copy. A posted document is the exception (PostedVersion): it
    // replaces a local version that is not posted, and one posted here is kept against one that
    // is not; another machine's posting replaces one made here, which is noted to be undone
    // (LostPostings). A row with an amount or quantity beyond the ceiling is
    // refused ("Amount is too large").
    void upsert(const TableMetaEntry& table, const Json& row);
    // `upsert`, except that a row this database refuses for a unique key or a reference its own
    // rows break is kept aside for `companyId` with the database's reason instead of failing the whole
    // write; so is a row with an amount or quantity beyond the ceiling, with the reason "Amount is
    // too large" (or "Quantity is too large"), never stored wrapped. Any row held for that key
    // before goes once the row is stored.
    void upsertOrHold(const TableMetaEntry& table, const Json& row, const std::string& companyId);
    // `upsertOrHold`, except that a row refused for a unique key or a reference is left to the
    // caller: the database's reason comes back, and nothing is written or held for it.
    std::optional<std::string> upsertOrConflict(const TableMetaEntry& table, const Json& row,
                                                const std::string& companyId);
    // True when `upsert` would insert the row as it stands: its key is absent here, its values are
    // plain (no booleans, lists or objects) and within the ceilings. Such rows of one table may be
    // written together by `insertAll`. An unknown column fails as in `upsert`.
    bool isPlainNewRow(const TableMetaEntry& table, const Json& row);
    // Inserts the rows of the batch, each found by `isPlainNewRow`, by one statement, and lets go
    // of any row held for their keys. False, with nothing written, when a unique key or a
    // reference refuses any of them: the rows then go one by one.
    bool insertAll(const SyncInsertBatch& batch);
    // Whether this database holds a row of `table` with that key, deleted or not.
    bool holdsRow(const TableMetaEntry& table, const std::string& rowId);
    // Lets go of a row kept aside for that key: the server no longer wants it stored.
    void letGoOfHeld(const TableMetaEntry& table, const std::string& rowId);

    // Booleans as 1 or 0, lists and objects as their JSON text, the rest unchanged.
    static Json normalised(const Json& row);

private:
    Txn& txn_;
    SyncOutbox::Paused paused_;
    // A table's columns, and what a row stored without each holds in it: its default, else null.
    // The key, and a column required without a default, are never left out of a row stored.
    struct Columns {
        std::set<std::string> names;
        std::vector<std::pair<std::string, Json>> cleared;
    };
    std::map<std::string, Columns> columns_;
    // False while no row is held, so that a stored row need not look for one to release.
    bool mayHoldRows_ = true;

    const Columns& columnsOf(const TableMetaEntry& table);
    void requireColumns(const TableMetaEntry& table, const Json& row);
    // Adds to an UPDATE's `sets` and `args` the columns the row does not carry, cleared.
    void clearAbsent(const TableMetaEntry& table, const Json& values, std::string& sets, Json& args);
    void holdRow(const TableMetaEntry& table, const std::string& rowId, const Json& row, const std::string& companyId,
                 const std::string& reason);
    // What a pulled version of the row (`pulled`: its values, empty for none) meets here: no row, a
    // row it replaces, one that stays, a posting made here that it replaces, or an order converted
    // here that it replaces with another machine's conversion.
    enum class LocalStand { Absent, Yields, Keeps, PostingLost, ConversionLost };
    LocalStand localStand(const TableMetaEntry& table, const Json& key, const Json& version, const Json& pulled);
};

}  // namespace qv
