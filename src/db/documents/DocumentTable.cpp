/*
 * Shared SQL for the document tables: picking column values, versioned updates, soft deletes, and
 * list and search pages. Changes go through setRaisingVersion, which raises the sync version in
 * the same statement as the values, and their WHERE clauses decide whether a row may still change.
 * Table, column and scope texts are pasted into the SQL, while values are bound. Searches try a
 * short walk of the list first and turn to the index only when that does not fill a page.
 */
#include "db/documents/DocumentTable.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/DocumentSearchIndex.h"
#include "db/documents/DocumentSearchQuery.h"

namespace qv {

Json DocumentTable::valueOrNull(const Json& row, const char* key) {
    return row.is_object() && row.contains(key) ? row.at(key) : Json(nullptr);
}

// Every key asked for is in the result, as null when the row lacks it, so an update built from it
// clears the column instead of leaving the old value.
Json DocumentTable::pick(const Json& row, std::initializer_list<const char*> keys) {
    Json out = Json::object();
    for (const char* key : keys) out[key] = valueOrNull(row, key);
    return out;
}

Json DocumentTable::partyValues(const Json& row) {
    return pick(row, {"party_id", "party_name", "party_mobile", "party_address", "party_pincode", "party_gstin",
                      "party_state", "ship_party_id", "ship_party_name", "ship_party_mobile", "ship_party_address",
                      "ship_party_pincode", "ship_party_gstin", "ship_party_state"});
}

// Status, document number, company and stamps are not among these values, so whoever writes them
// must add what is needed.
Json DocumentTable::draftValues(const Json& row) {
    Json values = pick(row, {"fy_id"});
    values.update(partyValues(row));
    values.update(pick(row, {"doc_date", "due_date", "subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise",
                             "igst_paise", "cess_paise", "taxable_amount_paise", "payment_paise", "round_off_paise",
                             "grand_total_paise", "payable_amount_paise", "reference_no", "notes", "payment_mode",
                             "place_of_supply"}));
    return values;
}

// Returns the number of rows changed. The values' parameters are added in the same loop as their
// columns, and those of `where` must follow, since its "?" come last.
std::int64_t DocumentTable::setRaisingVersion(DbSession& session, const std::string& table, const Json& values,
                                              const std::string& where, const Json& whereParams) {
    std::string sql = "UPDATE " + table + " SET ";
    Json args = Json::array();
    for (const auto& [key, value] : values.items()) {
        sql += key + " = ?, ";
        args.push_back(value);
    }
    // This assignment is always last, which is why each column before it can end in a comma, even
    // when `values` is empty.
    sql += "sync_version = sync_version + 1 WHERE " + where;
    for (const Json& value : whereParams) args.push_back(value);
    return session.execute(sql, args);
}

// The edit also takes over the row's device id, so the row counts as this machine's from then on.
Json DocumentTable::editStamp() {
    return {{"updated_at", Clock::now()}, {"device_id", DeviceContext::deviceId()}};
}

// Works only on tables keyed by doc_id. A row already posted or deleted does not match, so it
// keeps its number and version; the caller is not told that nothing changed.
void DocumentTable::postDraft(DbSession& session, const std::string& table, const std::string& docId,
                              const std::string& docNumber, const std::string& companyId) {
    Json values = editStamp();
    values["status"] = "POSTED";
    values["doc_number"] = docNumber;
    DbWrite::run(companyId, [&] {
        setRaisingVersion(session, table, values,
                          "doc_id = ? AND company_id = ? AND status = 'DRAFT' AND is_deleted = 0", {docId, companyId});
    });
}

// None means no such row in the company, a deleted row throws, and a null status comes back as an
// empty string, so the caller can tell a missing document from one without a status.
std::optional<std::string> DocumentTable::statusOf(DbSession& session, const std::string& table,
                                                  const std::string& idColumn, const std::string& id,
                                                  const std::string& companyId) {
    const auto row = session.queryOne(
        "SELECT status, is_deleted = 0 AS live FROM " + table + " WHERE " + idColumn + " = ? AND company_id = ?",
        Json::array({id, companyId}));
    if (!row) return std::nullopt;
    if (row->at("live") != 1) throw AppError(kDeletedElsewhere);
    const Json& status = row->at("status");
    return status.is_string() ? status.get<std::string>() : std::string();
}

std::int64_t DocumentTable::softDelete(const std::string& table, const std::string& idColumn, const std::string& id,
                                       const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        return softDelete(AppDatabase::instance().database(), table, idColumn, id, companyId);
    });
}

// Runs on the caller's session without DbWrite::run, which the other overload adds. A row already
// deleted gives 0 and its version is not raised again.
std::int64_t DocumentTable::softDelete(DbSession& session, const std::string& table, const std::string& idColumn,
                                       const std::string& id, const std::string& companyId) {
    Json values = editStamp();
    values["is_deleted"] = 1;
    return setRaisingVersion(session, table, values, idColumn + " = ? AND company_id = ? AND is_deleted = 0",
                             {id, companyId});
}

std::vector<Json> DocumentTable::pageAfter(const PageOrder& order, const std::string& scope, Json scopeParams,
                                           const std::optional<PageKey>& after) {
    const std::string date = order.dateColumn;
    const std::string id = order.idColumn;
    std::string sql = std::string("SELECT * FROM ") + order.table + " WHERE " + scope + " AND is_deleted = 0";
    if (after) {
        // Written as a range on the date, so the list's index starts right at the key.
        sql += " AND " + date + " <= ? AND (" + date + " < ? OR " + id + " < ?)";
        scopeParams.insert(scopeParams.end(), {after->date, after->date, after->id});
    }
    // The limit goes last, after the scope's and the key's values, to match the order of the "?".
    scopeParams.push_back(kPageSize);
    return AppDatabase::shared().query(sql + " ORDER BY " + date + " DESC, " + id + " DESC LIMIT ?", scopeParams);
}

namespace {

// A text of three or more characters: a glance at the newest rows, then the index when few names
// and rows hold the text, else a longer walk first.
std::vector<Json> longTextPage(const DocumentSearchQuery& query) {
    std::vector<Json> rows = query.walk(DocumentSearchQuery::kGlanceRows);
    // A full page is final, because the walk goes newest first and no later row could displace one
    // of its rows. A shorter page proves nothing, as rows past the limit were not tested.
    if (std::int64_t(rows.size()) == DocumentTable::kPageSize) return rows;
    const std::string match = query.rarestMatch();
    if (!query.fewHold(match)) {
        rows = query.walk(DocumentSearchQuery::kWalkRows);
        if (std::int64_t(rows.size()) == DocumentTable::kPageSize) return rows;
    }
    // Reached also when many names or rows hold the text but the longer walk came up short. The
    // partial rows are dropped, since the index path builds the whole page itself.
    return query.indexed(match);
}

}  // namespace

std::vector<Json> DocumentTable::searchPage(const PageOrder& order, std::initializer_list<const char*> columns,
                                            const std::string& text, const std::string& scope, Json scopeParams,
                                            const std::optional<PageKey>& after) {
    const DocumentSearchQuery query(order, columns, text, scope, std::move(scopeParams), after);
    if (DocumentSearchIndex::narrows(text)) return longTextPage(query);
    std::vector<Json> rows = query.walk(DocumentSearchQuery::kWalkRows);
    // A short page may also mean that the list has ended; the paths below then return the same
    // rows again.
    if (std::int64_t(rows.size()) == kPageSize) return rows;
    if (const std::optional<std::string> termsKey = DocumentSearchIndex::shortTermsKey(text))
        return query.indexedShort(*termsKey);
    // Without a key for the index's terms, the walk runs with no row limit, until the page is full
    // or the list ends.
    return query.walk(std::nullopt);
}

// SQLite keeps this number for each connection, so call it on the session that did the insert and
// before that session inserts another row.
std::int64_t DocumentTable::lastInsertRowId(DbSession& session) {
    return session.queryOne("SELECT last_insert_rowid() AS row_id")->at("row_id").get<std::int64_t>();
}

}  // namespace qv
