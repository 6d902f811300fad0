#pragma once

#include "base/Json.h"
#include "services/sync/SyncInsertBatch.h"
#include "services/sync/SyncRowWriter.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;
struct TableMetaEntry;

// Stores a page of rows from the server as a whole, the way the server checked it before it
// stored them: two parties that swap their mobile numbers (or three that pass them round) are
// each refused on their own, as the other still holds the number here, yet fit together. Such
// rows wait until the page is written; then the local rows they replace set their unique values
// aside and they are stored together. Only a row that still conflicts (with a row of this
// machine the page leaves alone, or a parent that never came) is kept aside, with the reason,
// and the local rows it would have freed keep their values. A deleted row holds no unique value
// against a live one: a row the server deleted is stored deleted even where a live row here
// holds one of its values, without those values, and a live row takes its values from rows
// deleted here.
class SyncPageWriter {
public:
    SyncPageWriter(Txn& txn, std::string companyId);

    // Stores the row by the rules of SyncRowWriter::upsertOrHold, or lets it wait for `finish`
    // when a unique key or a reference refuses it as the rows stand now. A new row may be written
    // together with the new rows after it, by `finish` at the latest: the page is read back only
    // once it is finished.
    void upsert(const TableMetaEntry& table, const Json& row);
    // A row the server deleted is stored as the server holds it, by the same rules as `upsert`:
    // the values it gave up on the way may be another row's of the page now. A row this machine
    // never held stays absent, and one kept aside for its key is let go.
    void markDeleted(const TableMetaEntry& table, const Json& row);
    // The row as this database holds it (an empty object when it holds none), for a delete that
    // carries no row: marked deleted, it keeps every value it has here.
    Json storedRow(const TableMetaEntry& table, const Json& rowId);
    // Stores the waiting rows together and keeps aside those that cannot be; call it once, after
    // the page's last row and before the transaction commits.
    void finish();

private:
    struct Waiting {
        const TableMetaEntry* table = nullptr;
        Json row;
        std::string rowId;
        // The local row it replaces, while that row's unique values are set aside.
        std::optional<Json> local;
    };
    // A unique key of a table and the column that sets it aside (to null, or to a text no
    // other row holds).
    struct UniqueKey {
        std::vector<std::string> columns;
        std::string asideColumn;
        bool asideToNull = false;
    };

    // Stores the row alone, or lets it wait.
    void upsertOne(const TableMetaEntry& table, const Json& row);
    // Stores a row the waiting ones left refused, or keeps it aside.
    void storeLeft(const Waiting& waiting);
    // The row with each of its unique values set aside.
    Json withValuesAside(const Waiting& waiting);
    // Sets aside the row's unique values where rows deleted here hold them, but for deletes still
    // to be pushed, which go as they stand.
    void freeFromDeleted(const Waiting& waiting);
    // Writes the new rows gathered so far.
    void writeBatch();
    // One try of the waiting rows with their local rows' values set aside; the rows refused still.
    std::vector<std::size_t> tryTogether(std::vector<Waiting>& rows);
    void setAside(Waiting& waiting);
    // The rows that cannot be stored once `failed` keep their local values: those, and every
    // row that takes a value one of them holds here.
    std::vector<bool> keptBack(const std::vector<Waiting>& rows, const std::vector<std::size_t>& failed);
    std::optional<std::string> keyValue(const UniqueKey& key, const Waiting& waiting, bool local);
    const std::vector<UniqueKey>& uniqueKeys(const std::string& table);

    Txn& txn_;
    SyncRowWriter writer_;
    std::string companyId_;
    SyncInsertBatch batch_;
    std::vector<Waiting> waiting_;
    std::map<std::string, std::vector<UniqueKey>> uniqueKeys_;
};

}  // namespace qv
