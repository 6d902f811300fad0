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
    void settle(const std::string& tenantId, std::vector<PageRow>& rows, PushPage& page);

private:
    // Table -> row id of every row the page still stores.
    using Storing = std::map<std::string, std::set<std::string>>;
    // (table, key number, value) -> the first row of the page that gives the value.
    using Claims = std::map<std::tuple<std::string, std::size_t, std::string>, std::string>;

    std::optional<std::string> takenKey(const std::string& tenantId, const PageRow& row, const Storing& storing,
                                        const Claims& claims);
    std::optional<std::string> missingReference(const PageRow& row, const Storing& storing, PushPage& page);
    // Whether the stored row `rowId` holds already the value `row` gives its key number `k`.
    bool holds(const std::string& tenantId, const SyncTableInfo& table, std::size_t k, const std::string& rowId,
               const Json& row);

    ServerDb& db_;
    const StoredKeyColumns& keys_;
    const ClientRowCheck& layout_;
    // Table -> the look-up of each of its unique keys, in the order of `uniqueKeys`.
    std::map<std::string, std::vector<std::string>> keyLookups_;
    // Table -> whether one stored row holds a value of each of its unique keys.
    std::map<std::string, std::vector<std::string>> keyHolders_;
};

}  // namespace qv
