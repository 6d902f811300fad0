#pragma once

#include "base/Json.h"
#include "server/ClientRowCheck.h"
#include "server/ServerDb.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace qv {

class PushPage;
class RowStore;
class StoredKeyColumns;
struct SyncTableInfo;

// Checks a row about to be stored against the tenant's stored rows the way every client's
// database will check it once pulled: its unique keys (a party's name and mobile number, a
// document's number) must be free and every row it refers to must be stored. Two machines that
// each made a party of the same name while offline once both got theirs stored, and then no
// machine of the company could apply a pull again. Callers hold the database lock.
class StoredKeyCheck {
public:
    StoredKeyCheck(ServerDb& db, const StoredKeyColumns& keys);

    // A row of a push page as it will be stored, and why it is refused once it is.
    struct PageRow {
        const SyncTableInfo* table = nullptr;
        std::string rowId;
        Json row;
        std::optional<std::string> refusal;
    };

    // Refuses the page's rows the clients could not hold beside the tenant's stored rows and the
    // page's other rows, all as they stand once the page is stored, the way one transaction on a
    // client sees them: two rows that swap a value (through a third one on the machine that made
    // the change) both go in, and a stored row's value counts as free when the page changes it.
    // Of rows the page itself gives one value, the first keeps it. `page` answers which referred
    // rows are stored. Rows refused already stay refused and hold their stored values.
    // The cost is linear in the page: a refusal sends back only the rows that relied on the
    // refused one, never the whole page through the check again.
    void settle(const std::string& tenantId, std::vector<PageRow>& rows, PushPage& page);
    // Fails with 400 and the reason when `row`, stored alone, would break what `settle` keeps:
    // for the rows the server writes itself, which every client pulls as it pulls a push.
    void requireFree(const std::string& tenantId, const SyncTableInfo& table, const Json& row, RowStore& rows);
    // Whether a stored row of `table` (deleted ones included) holds a unique-key value of `row`.
    bool keyHeld(const std::string& tenantId, const SyncTableInfo& table, const Json& row);

private:
    // Table -> row id of every row the page still stores.
    using Storing = std::map<std::string, std::set<std::string>>;
    // (table, key number, value text) -> the first row of the page that gives the value; found
    // without copying the looked-up names.
    using Claims = std::map<std::tuple<std::string, std::size_t, std::string>, std::string, std::less<>>;
    // One unique-key value of a row: as bound to the look-ups, and as text for the claims.
    struct KeyValue {
        Json value;
        std::string text;
    };
    // A row's key values in the order of `uniqueKeys`, read once for the page; none for a key
    // with an empty member.
    using KeyValues = std::vector<std::optional<KeyValue>>;
    // (table, row id) of a row of the page.
    using RowKey = std::pair<std::string, std::string>;

    // Why the row is refused beside the rows the page still stores; the page rows it passes only
    // thanks to (those giving up a value it takes, those it refers to) are added to `reliesOn`.
    std::optional<std::string> refusal(const std::string& tenantId, const PageRow& row, const KeyValues& values,
                                       const Storing& storing, const Claims& claims, PushPage& page,
                                       std::vector<RowKey>& reliesOn);
    std::optional<std::string> takenKey(const std::string& tenantId, const PageRow& row, const KeyValues& values,
                                        const Storing& storing, const Claims& claims, std::vector<RowKey>& reliesOn);
    KeyValues keyValues(const PageRow& row) const;
    std::optional<std::string> missingReference(const PageRow& row, const Storing& storing, PushPage& page,
                                                std::vector<RowKey>& reliesOn);
    // Whether the stored row `rowId` holds already `value` as its key number `k`.
    bool holds(const std::string& tenantId, const SyncTableInfo& table, std::size_t k, const std::string& rowId,
               const Json& value);

    ServerDb& db_;
    const StoredKeyColumns& keys_;
    const ClientRowCheck& layout_;
    // Table -> the look-up of each of its unique keys, in the order of `uniqueKeys`.
    std::map<std::string, std::vector<std::string>> keyLookups_;
    // Table -> whether one stored row holds a value of each of its unique keys.
    std::map<std::string, std::vector<std::string>> keyHolders_;
};

}  // namespace qv
