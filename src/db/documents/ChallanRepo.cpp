#include "db/documents/ChallanRepo.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentTable.h"
#include "db/LikePattern.h"
#include "db/stock/ChallanMovements.h"
#include "db/documents/ChallanSaveStock.h"
#include "db/stock/StockLedger.h"
#include "db/years/NumberYear.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace qv {

namespace {


// The span [start, end] of the year `fyId`; none for a challan stored without a year, or one whose
// year row is not here.
std::optional<std::pair<std::int64_t, std::int64_t>> yearSpan(Txn& txn, const std::optional<std::string>& fyId,
                                                               const std::string& companyId) {
    if (!fyId || fyId->empty()) return std::nullopt;
    auto row = txn.queryOne("SELECT start_date, end_date FROM financial_year WHERE fy_id = ? AND company_id = ?",
                            {*fyId, companyId});
    if (!row) return std::nullopt;
    return std::make_pair(row->at("start_date").get<std::int64_t>(), row->at("end_date").get<std::int64_t>());
}

// The stored challan whose movements are taken back: its id, its number (null when there is no
// such challan) and the span of its year (none when it keeps no year).
struct StoredMovements {
    std::string docId;
    Json refNo;
    std::optional<std::pair<std::int64_t, std::int64_t>> year;
};

StoredMovements storedMovements(Txn& txn, const std::string& docId, const std::string& companyId) {
    auto row = txn.queryOne("SELECT doc_number, fy_id FROM challan WHERE doc_id = ? AND company_id = ?",
                            {docId, companyId});
    if (!row) return {docId, Json(nullptr), std::nullopt};
    std::optional<std::string> fyId;
    if (row->at("fy_id").is_string()) fyId = row->at("fy_id").get<std::string>();
    return {docId, row->at("doc_number"), yearSpan(txn, fyId, companyId)};
}

// The movements a challan writes may never be changed or removed. To take a challan's effect on
// stock back, add for each item and direction the exact opposite of what its own movements still
// add up to, dated within its year and stamped as the save or delete `at`; a second reversal then
// finds a net of zero and writes nothing. A save or delete names its reversals after itself, so
// the movements a save's lines made are known from them.
void reverseStockMovements(Txn& txn, const std::string& companyId, const StoredMovements& stored, std::int64_t at,
                           bool deleting) {
    if (!stored.refNo.is_string()) return;
    const std::string refNo = stored.refNo.get<std::string>();
    const std::int64_t dated = stored.year ? std::clamp(at, stored.year->first, stored.year->second) : at;
    const ChallanSaveStock::Save stamp{at, DeviceContext::deviceId()};
    const ChallanSaveStock::Naming naming = [&](const std::string& itemId, const std::string& docType) {
        return ChallanSaveStock::reversalId(stored.docId, stamp, itemId, docType, deleting);
    };
    ChallanSaveStock::takeBack(txn, companyId, refNo, ChallanMovements::of(txn, companyId, stored.docId, refNo), dated,
                               stamp, naming);
}

}  // namespace

std::int64_t ChallanRepo::stockDate(Txn& txn, const std::optional<std::string>& fyId, const std::string& companyId) {
    const std::int64_t now = Clock::now();
    const auto year = yearSpan(txn, fyId, companyId);
    return year ? std::clamp(now, year->first, year->second) : now;
}

std::int64_t ChallanRepo::saveInstant(Txn& txn, const std::string& docId, const std::string& companyId) {
    const Json args = Json::array({docId, companyId, DeviceContext::deviceId()});
    const auto written = txn.queryOne(
        "SELECT MAX(at) AS at FROM (SELECT MAX(created_at) AS at FROM line_item WHERE doc_id = ?1 AND company_id = ?2 "
        "AND device_id = ?3 UNION ALL SELECT MAX(s.created_at) FROM stock_transaction s JOIN challan c "
        "ON c.doc_number = s.ref_no AND c.company_id = s.company_id WHERE c.doc_id = ?1 AND c.company_id = ?2 "
        "AND s.device_id = ?3)",
        args);
    const Json& latest = written->at("at");
    const std::int64_t now = Clock::now();
    return latest.is_number_integer() ? std::max(now, latest.get<std::int64_t>() + 1) : now;
}

std::vector<Challan> ChallanRepo::getAllByOffset(const std::string& companyId, std::int64_t page) {
    return DocumentTable::records<Challan>(AppDatabase::shared().query(
        "SELECT * FROM challan WHERE company_id = ? AND is_deleted = 0 ORDER BY doc_date DESC LIMIT ? OFFSET ?",
        {companyId, DocumentTable::kPageSize, DocumentTable::pageOffset(page)}));
}

std::vector<Challan> ChallanRepo::searchChallans(const std::string& text, const std::string& companyId) {
    const std::string like = LikePattern::kMatch;
    return DocumentTable::records<Challan>(AppDatabase::shared().query(
        "SELECT * FROM challan WHERE company_id = ? AND is_deleted = 0 "
        "AND (doc_number" + like + " OR party_name" + like + ") ORDER BY doc_date DESC",
        {companyId, LikePattern::contains(text), LikePattern::contains(text)}));
}

bool ChallanRepo::checkChallanExists(const std::string& docId, const std::string& companyId) {
    return AppDatabase::shared()
        .queryOne("SELECT 1 AS found FROM challan WHERE doc_id = ? AND company_id = ? LIMIT 1", {docId, companyId})
        .has_value();
}

std::int64_t ChallanRepo::insert(Txn& txn, const Challan& challan) {
    return DbWrite::run(challan.companyId, [&] {
        txn.insert("challan", challan.toJson());
        return DocumentTable::lastInsertRowId(txn);
    });
}

std::int64_t ChallanRepo::update(Txn& txn, const Challan& challan, const std::string& companyId,
                                 std::optional<std::int64_t> at) {
    // A challan deleted meanwhile (here, or elsewhere and pulled) is never written again.
    if (!DocumentTable::statusOf(txn, "challan", "doc_id", challan.docId, companyId)) return 0;
    NumberYear::requireWithin(txn, NumberYear::kChallan, challan.docId, companyId, challan.docDate);
    const std::int64_t stamp = at ? *at : saveInstant(txn, challan.docId, companyId);
    reverseStockMovements(txn, companyId, storedMovements(txn, challan.docId, companyId), stamp, false);
    Json values = challan.toJson();
    values["updated_at"] = stamp;
    for (const char* kept : {"doc_id", "company_id", "created_at", "device_id", "sync_version"}) values.erase(kept);
    // This machine made the edit; the row must be pushed from here even when another created it.
    values["device_id"] = DeviceContext::deviceId();
    return DocumentTable::setRaisingVersion(txn, "challan", values, "doc_id = ? AND company_id = ? AND is_deleted = 0",
                                            {challan.docId, companyId});
}

std::int64_t ChallanRepo::deleteChallan(const std::string& docId, const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        return AppDatabase::shared().inTransaction([&](Txn& txn) -> std::int64_t {
            std::int64_t changed = DocumentTable::softDelete(txn, "challan", "doc_id", docId, companyId);
            if (changed > 0) reverseStockMovements(txn, companyId, storedMovements(txn, docId, companyId), Clock::now(), true);
            return changed;
        });
    });
}

std::optional<Json> ChallanRepo::loadEwaybill(const std::string& docId, const std::string& companyId) {
    AppLogger::i("get AWB deatils for docId " + docId, "ChallanRepo");
    return AppDatabase::shared().queryOne(
        "SELECT * FROM ewaybill WHERE doc_id = ? AND company_id = ? AND is_deleted = 0 ORDER BY created_at DESC LIMIT 1",
        {docId, companyId});
}

void ChallanRepo::insertEwayBill(const Json& row) {
    Json values = DocumentTable::pick(
        row, {"ewaybill_id", "doc_type", "doc_id", "company_id", "ewaybill_no", "ewaybill_date", "valid_upto", "status",
              "supply_type", "movement_reason", "transport_mode", "vehicle_no", "transporter_id", "transporter_name",
              "trans_doc_no", "trans_doc_date", "distance_km", "generated_via", "gsp_request_id", "gsp_response_json", "canexp_at", "created_at",
              "updated_at", "is_deleted", "sync_version", "device_id"});
    values["gsp_response_json"] = values["gsp_response_json"].dump();
    // The server's replies mark a deleted row with the boolean true only; anything else is live.
    const bool deleted = values["is_deleted"].is_boolean() && values["is_deleted"].get<bool>();
    values["is_deleted"] = deleted ? 1 : 0;
    AppDatabase::shared().insert("ewaybill", values);
}

void ChallanRepo::cancelEwayBill(const std::string& companyId, const Json& reply) {
    AppDatabase::shared().update("ewaybill", DocumentTable::pick(reply, {"status", "canexp_at", "sync_version", "updated_at"}),
                    "ewaybill_no = ? AND company_id = ?", {DocumentTable::valueOrNull(reply, "ewaybill_no"), companyId});
}

void ChallanRepo::updateEWBTransport(const std::string& companyId, const Json& reply) {
    Json values = DocumentTable::pick(
        reply, {"vehicle_no", "trans_doc_no", "trans_doc_date", "valid_upto", "vehicle_updated_at", "sync_version",
                "updated_at"});
    values["transport_mode"] = DocumentTable::valueOrNull(reply, "trans_mode");
    AppDatabase::shared().update("ewaybill", values, "ewaybill_no = ? AND company_id = ?",
                    {DocumentTable::valueOrNull(reply, "ewaybill_no"), companyId});
}

std::vector<Challan> ChallanRepo::getPageAfter(const std::string& companyId, const std::optional<PageKey>& after) {
    return DocumentTable::records<Challan>(
        DocumentTable::pageAfter({"challan", "doc_date", "doc_id"}, "company_id = ?", {companyId}, after));
}

}  // namespace qv
