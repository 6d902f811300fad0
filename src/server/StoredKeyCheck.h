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
    // Of rows the page itself gives one value, the first not refused for another reason keeps it,
    // a row that holds it already before all. `page` answers which referred rows are stored.
    // Rows refused already stay refused and hold their stored values.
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
    // The page rows that give one value of a key.
    struct Claim {
        // In the order they may keep the value: a row that holds it already first, then the
        // others in page order. `keeper` only moves on, so a row that once lost the value never
        // takes it back from one that has it now.
        std::vector<std::size_t> givers;
        std::size_t keeper = 0;
    };
    // (table, key number, value text) -> its claim; found without copying the looked-up names.
    using Claims = std::map<std::tuple<std::string, std::size_t, std::string>, Claim, std::less<>>;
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
    // A page being settled.
    struct Settling {
        Settling(const std::string& tenant, std::vector<PageRow>& pageRows, PushPage& stored)
            : tenantId(tenant), rows(pageRows), page(stored) {}

        const std::string& tenantId;
        std::vector<PageRow>& rows;
        PushPage& page;
        Storing storing;
        Claims claims;
        std::vector<KeyValues> values;
        // The claims each row takes part in.
        std::vector<std::vector<Claim*>> claimsOf;
        std::vector<bool> judged;
        // Rows are taken out of `storing` as they are refused once the whole page has been judged.
        bool wholePageJudged = false;
        // The rows judged as they are only thanks to a row of the page, by that row.
        std::map<RowKey, std::vector<std::size_t>> reliantOn;
        // Refused rows whose reliant rows are still to be judged again.
        std::vector<std::size_t> leaving;
        // Refused rows whose values still go to the next row that gives them.
        std::vector<std::size_t> givingUp;
        bool handingOn = false;
        // What the row being judged relies on, kept between judgements for its room.
        std::vector<RowKey> reliesOn;
    };

    void gatherClaims(Settling& s);
    // Judges row `i` as the page stands and notes what follows from the verdict.
    void judge(Settling& s, std::size_t i);
    // Each value a refused row was to keep goes to the next row giving it, which is judged again
    // when it was refused before: a row refused for one key does not block its other values.
    void handOnValues(Settling& s);
    // Why the row is refused beside the rows the page still stores; the page rows it passes only
    // thanks to (those giving up a value it takes, those it refers to) are added to `reliesOn`.
    std::optional<std::string> refusal(Settling& s, std::size_t i, std::vector<RowKey>& reliesOn);
    std::optional<std::string> takenKey(const Settling& s, std::size_t i, std::vector<RowKey>& reliesOn);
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
