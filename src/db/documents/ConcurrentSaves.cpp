#include "db/documents/ConcurrentSaves.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "db/Txn.h"
#include "db/stock/ChallanMovements.h"
#include "db/stock/ChallanSaveStock.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace qv {

namespace {

struct DocTable {
    const char* name;
    const char* key;
};

// Every document whose lines a save writes afresh.
constexpr DocTable kDocTables[] = {{"challan", "doc_id"},
                                   {"invoice", "doc_id"},
                                   {"credit_debit_note", "doc_id"},
                                   {"order_entry", "order_entry_id"},
                                   {"quo_proforma", "quo_proforma_id"}};


struct DocRow {
    std::string table;
    bool deleted = false;
    std::string deviceId;
};

std::optional<DocRow> docRow(Txn& txn, const std::string& companyId, const std::string& docId) {
    for (const DocTable& table : kDocTables) {
        const auto row = txn.queryOne(std::string("SELECT is_deleted, device_id FROM ") + table.name + " WHERE " +
                                          table.key + " = ? AND company_id = ?",
                                      Json::array({docId, companyId}));
        if (!row) continue;
        const Json& device = row->at("device_id");
        return DocRow{table.name, row->at("is_deleted") == 1, device.is_string() ? device.get<std::string>() : ""};
    }
    return std::nullopt;
}

std::string idList(const std::set<std::string>& ids) { return Json(ids).dump(); }

// Documents whose live lines were written by more than one machine: no single save writes such lines.
std::vector<std::pair<std::string, std::string>> mixedDocuments(Txn& txn, const std::string& companyId,
                                                                const std::optional<ConcurrentSaves::Scope>& scope) {
    std::string sql = "SELECT doc_id, doc_type FROM line_item WHERE company_id = ? AND is_deleted = 0";
    Json args = Json::array({companyId});
    if (scope) {
        sql += " AND doc_id IN (SELECT value FROM json_each(?))";
        args.push_back(idList(scope->docIds));
    }
    std::vector<std::pair<std::string, std::string>> docs;
    for (const Json& row : txn.query(sql + " GROUP BY doc_id, doc_type HAVING COUNT(DISTINCT device_id) > 1", args)) {
        docs.emplace_back(row.at("doc_id").get<std::string>(), row.at("doc_type").get<std::string>());
    }
    return docs;
}

// Challans whose stock a delete of this program took back (of those whose rows came in): only
// they can hold a delete that lost to an edit, or saves that a kept delete never saw.
std::vector<std::string> challansToSettle(Txn& txn, const std::string& companyId,
                                          const std::optional<ConcurrentSaves::Scope>& scope) {
    std::string sql = "SELECT c.doc_id FROM challan c WHERE c.company_id = ?";
    Json args = Json::array({companyId});
    if (scope) {
        // The pull's ids and the ids of its numbers lead, each found through its index: the
        // planner would meet a condition on either by walking every challan of the company.
        sql = "SELECT c.doc_id FROM (SELECT value AS doc_id FROM json_each(?) UNION SELECT n.doc_id FROM challan n "
              "WHERE n.company_id = ? AND n.doc_number IN (SELECT value FROM json_each(?))) k "
              "CROSS JOIN challan c ON c.doc_id = k.doc_id WHERE c.company_id = ?";
        args = Json::array({idList(scope->docIds), companyId, idList(scope->challanNumbers), companyId});
    }
    sql += " AND EXISTS (SELECT 1 FROM stock_transaction s WHERE s.company_id = c.company_id "
           "AND s.ref_no = c.doc_number AND s.stock_transaction_id LIKE ?)";
    args.push_back(Uuid::kNamedLike);  // a delete's reversals, the rows that settle saves
    std::vector<std::string> ids;
    for (const Json& row : txn.query(sql, args)) ids.push_back(row.at("doc_id").get<std::string>());
    return ids;
}

std::optional<std::string> challanNumber(Txn& txn, const std::string& companyId, const std::string& docId) {
    const auto row = txn.queryOne("SELECT doc_number FROM challan WHERE doc_id = ? AND company_id = ?",
                                  Json::array({docId, companyId}));
    if (!row || !row->at("doc_number").is_string()) return std::nullopt;
    return row->at("doc_number").get<std::string>();
}

// The machine whose lines stay: the one that last wrote the kept row. Should that machine have
// written none of them (it only changed the row, say its status, having seen one of the saves),
// the rows cannot tell which save it saw, and the latest save stays.
std::string keptMachine(const std::vector<Json>& lines, const std::string& rowDevice) {
    std::map<std::string, std::int64_t> latest;
    for (const Json& line : lines) {
        std::int64_t& at = latest[line.at("device_id").get<std::string>()];
        at = std::max(at, line.at("created_at").get<std::int64_t>());
    }
    if (latest.count(rowDevice)) return rowDevice;
    auto kept = latest.begin();
    for (auto it = latest.begin(); it != latest.end(); ++it) {
        if (std::tie(it->second, it->first) > std::tie(kept->second, kept->first)) kept = it;
    }
    return kept->first;
}

int undoSaves(Txn& txn, const std::string& companyId, const std::string& docId,
              const std::set<ChallanSaveStock::Save>& saves) {
    const auto number = challanNumber(txn, companyId, docId);
    if (!number || saves.empty()) return 0;
    int written = 0;
    for (const auto& [save, movements] :
         ChallanSaveStock::bySave(ChallanMovements::of(txn, companyId, docId, *number))) {
        if (saves.count(save)) written += ChallanSaveStock::undo(txn, companyId, docId, *number, save, movements);
    }
    return written;
}

int settleLines(Txn& txn, const std::string& companyId, const std::string& docId, const std::string& docType) {
    const auto doc = docRow(txn, companyId, docId);
    // A deleted document's lines are shown nowhere; a challan's stock is settled apart.
    if (!doc || doc->deleted) return 0;
    const Json key = Json::array({docId, docType, companyId});
    const std::vector<Json> lines = txn.query(
        "SELECT device_id, created_at FROM line_item WHERE doc_id = ? AND doc_type = ? AND company_id = ? "
        "AND is_deleted = 0 AND device_id IS NOT NULL AND created_at IS NOT NULL",
        key);
    if (lines.empty()) return 0;
    const std::string kept = keptMachine(lines, doc->deviceId);
    std::set<ChallanSaveStock::Save> undone;
    for (const Json& line : lines) {
        const std::string device = line.at("device_id").get<std::string>();
        if (device != kept) undone.insert({line.at("created_at").get<std::int64_t>(), device});
    }
    // The lines keep the machine that wrote them, so the save they were is still known.
    int written = static_cast<int>(txn.execute(
        "UPDATE line_item SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
        "WHERE doc_id = ? AND doc_type = ? AND company_id = ? AND is_deleted = 0 AND device_id <> ?",
        Json::array({Clock::now(), docId, docType, companyId, kept})));
    if (doc->table == "challan") written += undoSaves(txn, companyId, docId, undone);
    return written;
}

int settleChallanStock(Txn& txn, const std::string& companyId, const std::string& docId) {
    const auto number = challanNumber(txn, companyId, docId);
    const auto doc = docRow(txn, companyId, docId);
    if (!number || !doc) return 0;
    const std::vector<Json> movements = ChallanMovements::of(txn, companyId, docId, *number);
    if (doc->deleted) return ChallanSaveStock::settleDeleted(txn, companyId, docId, *number, doc->deviceId, movements);
    // A delete by another machine that the kept edit never saw.
    int written = 0;
    for (const auto& [save, rows] : ChallanSaveStock::bySave(movements)) {
        if (save.deviceId != doc->deviceId && ChallanSaveStock::isDelete(docId, save, rows)) {
            written += ChallanSaveStock::undo(txn, companyId, docId, *number, save, rows);
        }
    }
    return written;
}

}  // namespace

bool ConcurrentSaves::isDocumentTable(const std::string& table) {
    return std::any_of(std::begin(kDocTables), std::end(kDocTables),
                       [&](const DocTable& known) { return table == known.name; });
}

int ConcurrentSaves::settle(Txn& txn, const std::string& companyId, const std::optional<Scope>& scope) {
    if (scope && scope->empty()) return 0;
    int written = 0;
    for (const auto& [docId, docType] : mixedDocuments(txn, companyId, scope)) {
        written += settleLines(txn, companyId, docId, docType);
    }
    for (const std::string& docId : challansToSettle(txn, companyId, scope)) {
        written += settleChallanStock(txn, companyId, docId);
    }
    return written;
}

}  // namespace qv
