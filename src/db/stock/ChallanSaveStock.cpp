/*
 * Writes the stock rows that cancel what a challan's saves moved, and tells from row ids whether a
 * save was a delete. Undoing one save and settling a deleted challan both end in the same netting
 * routine, which sums the given movements by item and direction and inserts the negated sums. They
 * differ in the rows they pass, the stamp they give and the prefix in the derived id. Ids, dates
 * and times come from the rows rather than from a clock or a random source, so repeating the work
 * elsewhere leads to the same id.
 */
#include "db/stock/ChallanSaveStock.h"

#include "base/Decimal.h"
#include "base/Uuid.h"
#include "db/Txn.h"
#include "db/stock/StockLedger.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Returns a reference into `row`, which must outlive it, and throws when the column is missing or
// not text.
const std::string& text(const Json& row, const char* column) { return row.at(column).get_ref<const std::string&>(); }

std::int64_t integer(const Json& row, const char* column) {
    const Json& value = row.at(column);
    return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

// A settling row is named by what it settles: the challan, the item and direction, and the very
// movements it nets, so two machines that see the same rows write the same row.
std::string settlingName(const char* kind, const std::string& docId, const std::vector<Json>& movements,
                         const std::string& itemId, const std::string& docType) {
    std::vector<std::string> ids;
    for (const Json& row : movements) {
        if (text(row, "item_id") == itemId && text(row, "doc_type") == docType) ids.push_back(text(row, "stock_transaction_id"));
    }
    // Sorted so that the order in which the rows were read does not change the name.
    std::sort(ids.begin(), ids.end());
    std::string name = std::string(kind) + '\n' + docId + '\n' + itemId + '\n' + docType;
    for (const std::string& id : ids) name += '\n' + id;
    return Uuid::named(name);
}

std::int64_t latest(const std::vector<Json>& movements, const char* column) {
    std::int64_t at = 0;
    for (const Json& row : movements) at = std::max(at, integer(row, column));
    return at;
}

}  // namespace

// Works on the rows as passed and reads nothing back, so the caller must hand in a fresh list each
// time: only a list that already holds the reversal nets to zero and writes nothing.
int ChallanSaveStock::takeBack(Txn& txn, const std::string& companyId, const std::string& refNo,
                               const std::vector<Json>& movements, std::int64_t dated, const Save& stamp,
                               const Naming& naming) {
    struct Net {
        Decimal qty;
        std::int64_t amount = 0;
    };
    std::map<std::pair<std::string, std::string>, Net> nets;
    for (const Json& row : movements) {
        Net& net = nets[{text(row, "item_id"), text(row, "doc_type")}];
        net.qty += Decimal::parseOrThrow(text(row, "qty"));
        net.amount += row.at("unit_amount_paise").get<std::int64_t>();
    }
    int written = 0;
    for (const auto& [key, net] : nets) {
        // Besides leaving out settled pairs, this keeps the division below from dividing by zero.
        if (net.qty.isZero()) continue;
        StockLedger::Movement movement;
        movement.itemId = key.first;
        movement.companyId = companyId;
        movement.qty = -net.qty;
        movement.amountPaise = -net.amount;
        // Quantity and amount are divided before negation. A net of -3 for -1000 paise gives a
        // rate of 333 and a row of +3 for +1000; the amount is stored in full, so the truncated
        // rate loses no paise.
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

// The same text is rebuilt by isDelete to recognize a delete, so changing a part, its order or the
// separator would make the deletes already stored look like ordinary saves.
std::string ChallanSaveStock::deleteReversalId(const std::string& docId, const Save& save, const std::string& itemId,
                                               const std::string& docType) {
    return Uuid::named("delete\n" + docId + '\n' + std::to_string(save.at) + '\n' + save.deviceId + '\n' + itemId +
                       '\n' + docType);
}

std::map<ChallanSaveStock::Save, std::vector<Json>> ChallanSaveStock::bySave(const std::vector<Json>& movements) {
    std::map<Save, std::vector<Json>> saves;
    for (const Json& row : movements) {
        const Json& device = row.at("device_id");
        // A row whose device is not text falls under an empty device id, so such rows of one
        // instant form one save.
        saves[Save{integer(row, "created_at"), device.is_string() ? device.get<std::string>() : std::string()}]
            .push_back(row);
    }
    return saves;
}

// One matching row is enough, because other rows may share the stamp; an empty list is no delete.
bool ChallanSaveStock::isDelete(const std::string& docId, const Save& save, const std::vector<Json>& movements) {
    return std::any_of(movements.begin(), movements.end(), [&](const Json& row) {
        return text(row, "stock_transaction_id") ==
               deleteReversalId(docId, save, text(row, "item_id"), text(row, "doc_type"));
    });
}

// The reversal carries the stamp of the save it undoes, so bySave later puts it in the same group,
// and that group then nets to zero.
int ChallanSaveStock::undo(Txn& txn, const std::string& companyId, const std::string& docId, const std::string& refNo,
                           const Save& save, const std::vector<Json>& movements) {
    // Dated as the save's own movements, so every machine writes the same row.
    return takeBack(txn, companyId, refNo, movements, latest(movements, "doc_date"), save,
                    [&](const std::string& itemId, const std::string& docType) {
                        return settlingName("undo", docId, movements, itemId, docType);
                    });
}

int ChallanSaveStock::settleDeleted(Txn& txn, const std::string& companyId, const std::string& docId,
                                    const std::string& refNo, const std::string& deviceId,
                                    const std::vector<Json>& movements) {
    const auto saves = bySave(movements);
    const bool deletedHere = std::any_of(saves.begin(), saves.end(), [&](const auto& entry) {
        return isDelete(docId, entry.first, entry.second);
    });
    // A book written before deletes named their reversals is left as it stands.
    if (!deletedHere) return 0;
    // Takes the time of the newest movement instead of the clock, so a challan that existed when
    // that movement was written also counts as existing for the settling row when its owner is
    // worked out.
    const Save stamp{latest(movements, "created_at"), deviceId};
    return takeBack(txn, companyId, refNo, movements, latest(movements, "doc_date"), stamp,
                    [&](const std::string& itemId, const std::string& docType) {
                        return settlingName("settle", docId, movements, itemId, docType);
                    });
}

}  // namespace qv
