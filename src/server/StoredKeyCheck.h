#pragma once

#include "base/Json.h"
#include "server/ClientRowCheck.h"
#include "server/ServerDb.h"

#include <map>
#include <optional>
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

    // Why the clients could not hold `row` (the whole row as it will be stored) beside the rows
    // stored for the tenant; nothing when they can. `page` answers which referred rows are stored.
    std::optional<std::string> conflict(const std::string& tenantId, const SyncTableInfo& table,
                                        const std::string& rowId, const Json& row, PushPage& page);

private:
    std::optional<std::string> takenKey(const std::string& tenantId, const SyncTableInfo& table,
                                        const std::string& rowId, const Json& row);
    std::optional<std::string> missingReference(const SyncTableInfo& table, const Json& row, PushPage& page);

    ServerDb& db_;
    const StoredKeyColumns& keys_;
    const ClientRowCheck& layout_;
    // Table -> the look-up of each of its unique keys, in the order of `uniqueKeys`.
    std::map<std::string, std::vector<std::string>> keyLookups_;
};

}  // namespace qv
