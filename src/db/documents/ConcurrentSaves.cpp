#include "db/documents/ConcurrentSaves.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "db/Txn.h"
#include "db/documents/DocumentSave.h"
#include "db/stock/ChallanMovements.h"
#include "db/documents/ChallanSaveStock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qv {

namespace {

struct DocRow {
    std::string table;
    bool deleted = false;
    std::string deviceId;
    // The save that wrote the row's figures and lines; none on a row written before rows named it.
    std::optional<DocumentSave> named;
};

std::optional<DocRow> docRow(Txn& txn, const std::string& companyId, const std::string& docId) {
    for (const DocumentSave::Table& table : DocumentSave::tables()) {
        const auto row = txn.queryOne(std::string("SELECT is_deleted, device_id, line_save FROM ") + table.name +
                                          " WHERE " + table.key + " = ? AND company_id = ?",
                                      Json::array({docId, companyId}));
        if (!row) continue;
        const Json& device = row->at("device_id");
        return DocRow{table.name, row->at("is_deleted") == 1, device.is_string() ? device.get<std::string>() : "",
                      DocumentSave::parse(row->at("line_save"))};
    }
    return std::nullopt;
}

std::string idList(const std::set<std::string>& ids) { return Json(ids).dump(); }

// " AND <column> IN (the scope's documents)" with its argument, or nothing without a scope.
std::string inScope(const std::string& column, const std::optional<ConcurrentSaves::Scope>& scope, Json& args) {
    if (!scope) return "";
    args.push_back(idList(scope->docIds));
    return " AND " + column + " IN (SELECT value FROM json_each(?))";
}

// " FROM <table> d WHERE d.company_id = ?" with its arguments. Within a scope the scope's ids lead,
// each found by its key: the planner would meet a condition on them beside the company's by walking
// every document of the company through an index on it, and the settling would cost the book.
std::string documentsOf(const DocumentSave::Table& table, const std::string& companyId,
                        const std::optional<ConcurrentSaves::Scope>& scope, Json& args) {
    if (!scope) {
        args = Json::array({companyId});
        return std::string(" FROM ") + table.name + " d WHERE d.company_id = ?";
    }
    args = Json::array({idList(scope->docIds), companyId});
    return std::string(" FROM (SELECT value AS doc_id FROM json_each(?)) k CROSS JOIN ") + table.name + " d ON d." +
           table.key + " = k.doc_id WHERE d.company_id = ?";
}

// Documents whose live lines are not one save's, or not the save their row names: no single save
// wrote what such a document shows.
std::set<std::string> documentsToSettle(Txn& txn, const std::string& companyId,
                                        const std::optional<ConcurrentSaves::Scope>& scope) {
    std::set<std::string> docs;
    Json args = Json::array({companyId});
    std::string sql = "SELECT doc_id FROM line_item WHERE company_id = ? AND is_deleted = 0" + inScope("doc_id", scope, args) +
                      " GROUP BY doc_id HAVING COUNT(DISTINCT created_at || ':' || device_id) > 1";
    for (const Json& row : txn.query(sql, args)) docs.insert(row.at("doc_id").get<std::string>());
    for (const DocumentSave::Table& table : DocumentSave::tables()) {
        const std::string key = std::string("d.") + table.key;
        sql = "SELECT " + key + " AS doc_id" + documentsOf(table, companyId, scope, args) + " AND d.is_deleted = 0 " +
              "AND d.line_save IS NOT NULL AND NOT EXISTS (SELECT 1 FROM line_item l WHERE l.doc_id = " + key +
              " AND l.company_id = d.company_id AND l.is_deleted = 0 AND l.created_at || ':' || l.device_id = d.line_save)";
        for (const Json& row : txn.query(sql, args)) docs.insert(row.at("doc_id").get<std::string>());
    }
    return docs;
}

// Challans whose stock a delete or a settling of this program took back (of those whose rows came
// in), and without a scope only they: they can hold a delete that lost to an edit, or saves that a
// kept delete never saw. Within a scope, every challan whose rows came in: the stock of a save may
// arrive after its lines were settled.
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
    } else {
        sql += " AND EXISTS (SELECT 1 FROM stock_transaction s WHERE s.company_id = c.company_id "
               "AND s.ref_no = c.doc_number AND s.stock_transaction_id LIKE ?)";
        args.push_back(Uuid::kNamedLike);  // a delete's reversals, the rows that settle saves
    }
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

struct Line {
    DocumentSave save;
    bool live = false;
};

std::vector<Line> linesOf(Txn& txn, const std::string& companyId, const std::string& docId) {
    std::vector<Line> lines;
    for (const Json& row : txn.query("SELECT created_at, device_id, is_deleted FROM line_item WHERE doc_id = ? "
                                     "AND company_id = ? AND device_id IS NOT NULL AND created_at IS NOT NULL",
                                     Json::array({docId, companyId}))) {
        lines.push_back({{row.at("created_at").get<std::int64_t>(), row.at("device_id").get<std::string>()},
                         row.at("is_deleted") != 1});
    }
    return lines;
}

// The save whose lines the document keeps: the one its row names, once that save's lines are
// here. A row that names none keeps the latest save of the machine that last wrote it, or the
// latest save when that machine wrote no live lines (it only changed the row having seen one of
// them, and the rows cannot tell which).
std::optional<DocumentSave> keptSave(const DocRow& doc, const std::vector<Line>& lines) {
    if (doc.named) {
        const bool here = std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.save == *doc.named; });
        if (!here) return std::nullopt;
        return doc.named;
    }
    std::set<DocumentSave> live;
    for (const Line& line : lines) {
        if (line.live) live.insert(line.save);
    }
    if (live.empty()) return std::nullopt;
    std::optional<DocumentSave> kept;
    for (const DocumentSave& save : live) {
        if (save.deviceId == doc.deviceId) kept = save;
    }
    return kept ? kept : *live.rbegin();
}

int undoSaves(Txn& txn, const std::string& companyId, const std::string& docId,
              const std::set<DocumentSave>& saves) {
    const auto number = challanNumber(txn, companyId, docId);
    if (!number || saves.empty()) return 0;
    int written = 0;
    for (const auto& [save, movements] :
         ChallanSaveStock::bySave(ChallanMovements::of(txn, companyId, docId, *number))) {
        if (saves.count(save)) written += ChallanSaveStock::undo(txn, companyId, docId, *number, save, movements);
    }
    return written;
}

// Leaves the kept save's lines, and only them, live. Answers the rows written and whether the
// document is a challan whose stock is to be settled with them.
std::pair<int, bool> settleLines(Txn& txn, const std::string& companyId, const std::string& docId) {
    const auto doc = docRow(txn, companyId, docId);
    // A deleted document's lines are shown nowhere; a challan's stock is settled apart.
    if (!doc || doc->deleted) return {0, false};
    const std::vector<Line> lines = linesOf(txn, companyId, docId);
    const auto kept = keptSave(*doc, lines);
    if (!kept) return {0, false};
    std::set<DocumentSave> undone;
    for (const Line& line : lines) {
        if (line.live && line.save != *kept) undone.insert(line.save);
    }
    const Json stamp = Json::array({Clock::now(), docId, companyId, kept->at, kept->deviceId});
    // The lines keep the machine that wrote them, so the save they were is still known.
    int written = static_cast<int>(txn.execute(
        "UPDATE line_item SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
        "WHERE doc_id = ? AND company_id = ? AND is_deleted = 0 AND NOT (created_at = ? AND device_id = ?)",
        stamp));
    if (doc->named) {
        // The row's save, whose lines a save it never saw marked deleted.
        written += static_cast<int>(txn.execute(
            "UPDATE line_item SET is_deleted = 0, sync_version = sync_version + 1, updated_at = ? "
            "WHERE doc_id = ? AND company_id = ? AND is_deleted = 1 AND created_at = ? AND device_id = ?",
            stamp));
    }
    const bool challan = doc->table == "challan";
    // A row written before rows named their save: its challan's movements are settled save by save.
    if (challan && !doc->named) written += undoSaves(txn, companyId, docId, undone);
    return {written, challan && doc->named};
}

int settleChallanStock(Txn& txn, const std::string& companyId, const std::string& docId) {
    const auto number = challanNumber(txn, companyId, docId);
    const auto doc = docRow(txn, companyId, docId);
    if (!number || !doc) return 0;
    const std::vector<Json> movements = ChallanMovements::of(txn, companyId, docId, *number);
    if (doc->deleted) return ChallanSaveStock::settle(txn, companyId, docId, *number, movements, std::nullopt);
    if (doc->named) {
        const auto kept = keptSave(*doc, linesOf(txn, companyId, docId));
        if (!kept) return 0;
        return ChallanSaveStock::settle(txn, companyId, docId, *number, movements, kept);
    }
    // A row written before rows named their save: a delete by another machine that the kept edit
    // never saw is taken back.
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
    const auto& tables = DocumentSave::tables();
    return std::any_of(tables.begin(), tables.end(),
                       [&](const DocumentSave::Table& known) { return table == known.name; });
}

int ConcurrentSaves::settle(Txn& txn, const std::string& companyId, const std::optional<Scope>& scope) {
    if (scope && scope->empty()) return 0;
    int written = 0;
    std::set<std::string> challans;
    for (const std::string& docId : documentsToSettle(txn, companyId, scope)) {
        const auto [rows, challan] = settleLines(txn, companyId, docId);
        written += rows;
        if (challan) challans.insert(docId);
    }
    for (const std::string& docId : challansToSettle(txn, companyId, scope)) challans.insert(docId);
    for (const std::string& docId : challans) written += settleChallanStock(txn, companyId, docId);
    return written;
}

}  // namespace qv
