#include "db/documents/ChallanSaveStock.h"

#include "base/Decimal.h"
#include "base/Uuid.h"
#include "db/Txn.h"
#include "db/stock/StockLedger.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace qv {

namespace {

const std::string& text(const Json& row, const char* column) { return row.at(column).get_ref<const std::string&>(); }

std::int64_t integer(const Json& row, const char* column) {
    const Json& value = row.at(column);
    return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

// A settling row is named by what it settles: the challan, the item and direction, and the very
// movements it nets, so two machines that see the same rows write the same row.
std::string settlingName(const std::string& kind, const std::string& docId, const std::vector<Json>& movements,
                         const std::string& itemId, const std::string& docType) {
    std::vector<std::string> ids;
    for (const Json& row : movements) {
        if (text(row, "item_id") == itemId && text(row, "doc_type") == docType) ids.push_back(text(row, "stock_transaction_id"));
    }
    std::sort(ids.begin(), ids.end());
    std::string name = kind + '\n' + docId + '\n' + itemId + '\n' + docType;
    for (const std::string& id : ids) name += '\n' + id;
    return Uuid::named(name);
}

std::string deviceOf(const Json& row) {
    const Json& device = row.at("device_id");
    return device.is_string() ? device.get<std::string>() : std::string();
}

DocumentSave saveOf(const Json& row) { return {integer(row, "created_at"), deviceOf(row)}; }

// An item and a direction ("INWARD", "OUTWARD").
using Key = std::pair<std::string, std::string>;

Key keyOf(const Json& row) { return {text(row, "item_id"), text(row, "doc_type")}; }

struct Net {
    Decimal qty;
    std::int64_t amount = 0;
};

void add(Net& net, const Json& row) {
    net.qty += Decimal::parseOrThrow(text(row, "qty"));
    net.amount += row.at("unit_amount_paise").get<std::int64_t>();
}

// A row a save wrote for its lines. The rows by which a save takes back what came before it, and
// the rows that settle saves, carry names.
bool madeByLines(const Json& row) { return !Uuid::isNamed(text(row, "stock_transaction_id")); }

std::int64_t latest(const std::vector<Json>& movements, const char* column) {
    std::int64_t at = 0;
    for (const Json& row : movements) at = std::max(at, integer(row, column));
    return at;
}

// The row that brings what the saves wrote of one item and direction (`rows`, adding up to
// `held`) to `want`. Dated as the movements it takes back, so stock on any past date counts only
// the kept save; stamped from the rows alone, so every machine that holds the same rows writes
// the same row.
StockLedger::Movement correction(const std::string& companyId, const std::string& refNo, const Key& key,
                                 const std::vector<Json>& rows, const Net& want, const Net& held,
                                 const std::optional<DocumentSave>& kept) {
    std::vector<Json> takenBack;
    for (const Json& row : rows) {
        if (!kept || saveOf(row) != *kept) takenBack.push_back(row);
    }
    const auto last = std::max_element(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return std::make_tuple(integer(a, "created_at"), deviceOf(a), text(a, "stock_transaction_id")) <
               std::make_tuple(integer(b, "created_at"), deviceOf(b), text(b, "stock_transaction_id"));
    });
    StockLedger::Movement movement;
    movement.itemId = key.first;
    movement.companyId = companyId;
    movement.qty = want.qty - held.qty;
    movement.amountPaise = want.amount - held.amount;
    movement.unitRatePaise =
        Decimal::fromInt(movement.amountPaise).divide(movement.qty, 0, RoundingMode::TowardZero).toInt64();
    movement.docType = key.second;
    movement.refNo = refNo;
    movement.docDate = latest(takenBack.empty() ? rows : takenBack, "doc_date");
    movement.now = integer(*last, "created_at");
    movement.deviceId = deviceOf(*last);
    return movement;
}

// The k-th row that cancels the settling row `rootId` (k odd) or restores it (k even).
std::string chainId(const std::string& rootId, int k) {
    return Uuid::named("cancel\n" + rootId + '\n' + std::to_string(k));
}

// Settling rows of one item and direction form chains: a row written to settle what the saves
// wrote as one machine saw them, then the rows that cancel it once the saves' rows have changed
// (another save's stock came in, another row was kept), or restore it. Every row is named from what
// it settles or cancels alone, never from other settling rows, so machines that settled the
// same saves at different moments still write the same rows, and once the saves' rows are the
// same everywhere the chains stop growing. Leaves `needed` (when given) counting and every other
// chain counting nothing. Returns the rows written.
int settleChains(Txn& txn, const std::string& companyId, const std::string& refNo, const std::vector<Json>& settling,
                 const std::optional<StockLedger::Movement>& needed) {
    std::map<std::string, const Json*> byId;
    for (const Json& row : settling) byId[text(row, "stock_transaction_id")] = &row;
    const auto chainLength = [&](const std::string& rootId) {
        int k = 0;
        while (byId.count(chainId(rootId, k + 1))) ++k;
        return k;
    };
    std::set<std::string> links;
    for (const auto& [id, row] : byId) {
        for (int k = 1, length = chainLength(id); k <= length; ++k) links.insert(chainId(id, k));
    }
    int written = 0;
    if (needed && !byId.count(needed->id)) {
        StockLedger::insertMovement(txn, *needed);
        ++written;
    }
    for (const auto& [id, row] : byId) {
        if (links.count(id)) continue;
        const int length = chainLength(id);
        const bool counts = length % 2 == 0;
        if (counts == (needed && needed->id == id)) continue;
        StockLedger::Movement link;
        link.id = chainId(id, length + 1);
        link.itemId = text(*row, "item_id");
        link.companyId = companyId;
        link.qty = Decimal::parseOrThrow(text(*row, "qty"));
        link.amountPaise = row->at("unit_amount_paise").get<std::int64_t>();
        if (counts) {
            link.qty = -link.qty;
            link.amountPaise = -link.amountPaise;
        }
        link.unitRatePaise = Decimal::fromInt(link.amountPaise).divide(link.qty, 0, RoundingMode::TowardZero).toInt64();
        link.docType = text(*row, "doc_type");
        link.refNo = refNo;
        link.docDate = integer(*row, "doc_date");
        link.now = integer(*row, "created_at");
        link.deviceId = deviceOf(*row);
        StockLedger::insertMovement(txn, link);
        ++written;
    }
    return written;
}

}  // namespace

int ChallanSaveStock::takeBack(Txn& txn, const std::string& companyId, const std::string& refNo,
                               const std::vector<Json>& movements, std::int64_t dated, const Save& stamp,
                               const Naming& naming) {
    std::map<Key, Net> nets;
    for (const Json& row : movements) add(nets[keyOf(row)], row);
    int written = 0;
    for (const auto& [key, net] : nets) {
        if (net.qty.isZero()) continue;
        StockLedger::Movement movement;
        movement.itemId = key.first;
        movement.companyId = companyId;
        movement.qty = -net.qty;
        movement.amountPaise = -net.amount;
        movement.unitRatePaise = Decimal::fromInt(net.amount).divide(net.qty, 0, RoundingMode::TowardZero).toInt64();
        movement.docType = key.second;
        movement.refNo = refNo;
        movement.docDate = dated;
        movement.now = stamp.at;
        movement.deviceId = stamp.deviceId;
        if (naming) movement.id = naming(key.first, key.second);
        StockLedger::insertMovement(txn, movement);
        ++written;
    }
    return written;
}

std::string ChallanSaveStock::reversalId(const std::string& docId, const Save& save, const std::string& itemId,
                                         const std::string& docType, bool deleting) {
    return Uuid::named(std::string(deleting ? "delete" : "reverse") + '\n' + docId + '\n' + std::to_string(save.at) +
                       '\n' + save.deviceId + '\n' + itemId + '\n' + docType);
}

std::map<ChallanSaveStock::Save, std::vector<Json>> ChallanSaveStock::bySave(const std::vector<Json>& movements) {
    std::map<Save, std::vector<Json>> saves;
    for (const Json& row : movements) saves[saveOf(row)].push_back(row);
    return saves;
}

bool ChallanSaveStock::isDelete(const std::string& docId, const Save& save, const std::vector<Json>& movements) {
    return std::any_of(movements.begin(), movements.end(), [&](const Json& row) {
        return text(row, "stock_transaction_id") ==
               reversalId(docId, save, text(row, "item_id"), text(row, "doc_type"), true);
    });
}

int ChallanSaveStock::undo(Txn& txn, const std::string& companyId, const std::string& docId, const std::string& refNo,
                           const Save& save, const std::vector<Json>& movements) {
    // Dated as the save's own movements, so every machine writes the same row.
    return takeBack(txn, companyId, refNo, movements, latest(movements, "doc_date"), save,
                    [&](const std::string& itemId, const std::string& docType) {
                        return settlingName("undo", docId, movements, itemId, docType);
                    });
}

bool ChallanSaveStock::isReversal(const std::string& docId, const Json& row) {
    const std::string& id = text(row, "stock_transaction_id");
    if (!Uuid::isNamed(id)) return false;
    const Save save = saveOf(row);
    return id == reversalId(docId, save, text(row, "item_id"), text(row, "doc_type"), false) ||
           id == reversalId(docId, save, text(row, "item_id"), text(row, "doc_type"), true);
}

int ChallanSaveStock::settle(Txn& txn, const std::string& companyId, const std::string& docId,
                             const std::string& refNo, const std::vector<Json>& movements,
                             const std::optional<Save>& kept) {
    // What the saves and deletes wrote, apart from what settling wrote since.
    std::vector<Json> written;
    std::vector<Json> settling;
    for (const Json& row : movements) (madeByLines(row) || isReversal(docId, row) ? written : settling).push_back(row);
    const auto saves = bySave(written);
    std::map<Key, Net> wanted;
    if (kept) {
        const auto own = saves.find(*kept);
        // Its machine has not sent them yet: settled when they come, not guessed at before.
        if (own == saves.end()) return 0;
        for (const Json& row : own->second) {
            if (madeByLines(row)) add(wanted[keyOf(row)], row);
        }
    } else if (std::none_of(saves.begin(), saves.end(),
                            [&](const auto& entry) { return isDelete(docId, entry.first, entry.second); })) {
        // A book written before deletes named their reversals is left as it stands.
        return 0;
    }
    std::map<Key, std::vector<Json>> writtenByKey;
    for (const Json& row : written) writtenByKey[keyOf(row)].push_back(row);
    std::map<Key, std::vector<Json>> settlingByKey;
    for (const Json& row : settling) settlingByKey[keyOf(row)].push_back(row);
    std::set<Key> keys;
    for (const Json& row : movements) keys.insert(keyOf(row));
    int count = 0;
    for (const Key& key : keys) {
        const std::vector<Json>& rows = writtenByKey[key];
        Net held;
        for (const Json& row : rows) add(held, row);
        const Net& want = wanted[key];
        std::optional<StockLedger::Movement> needed;
        if (want.qty != held.qty) {
            needed = correction(companyId, refNo, key, rows, want, held, kept);
            needed->id = settlingName("settle\n" + (kept ? kept->name() : std::string("deleted")), docId, rows,
                                      key.first, key.second);
        }
        count += settleChains(txn, companyId, refNo, settlingByKey[key], needed);
    }
    return count;
}

}  // namespace qv
