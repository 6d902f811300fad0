/*
 * Keeps, per company, the set of documents whose pulled rows still await settling, in a table that
 * outlives the program. `note` adds a page's documents, `of` rebuilds the same scope from the
 * table, and `forget` clears the company's rows once they are settled.
 */
#include "db/documents/UnsettledSaves.h"

#include "db/Database.h"
#include "db/Txn.h"

namespace qv {

namespace {

// A document is noted by its id, or, for a challan known only by its stock rows, by its number.
constexpr const char* kDocument = "doc";
constexpr const char* kChallanNumber = "challan_number";

void noteAll(Txn& txn, const std::string& companyId, const char* kind, const std::set<std::string>& keys) {
    if (keys.empty()) return;
    // `json_each` spreads the set into one row per key, so two ids become two rows in a single
    // statement. A document met again on a later page hits the primary key and is ignored.
    txn.execute("INSERT OR IGNORE INTO sync_outbox_unsettled (company_id, kind, doc_key) "
                "SELECT ?, ?, value FROM json_each(?)",
                Json::array({companyId, kind, Json(keys).dump()}));
}

}  // namespace

void UnsettledSaves::install(Database& db) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS sync_outbox_unsettled (company_id TEXT NOT NULL, kind TEXT NOT NULL, "
        "doc_key TEXT NOT NULL, PRIMARY KEY (company_id, kind, doc_key)) WITHOUT ROWID");
}

void UnsettledSaves::note(Txn& txn, const std::string& companyId, const ConcurrentSaves::Scope& scope) {
    noteAll(txn, companyId, kDocument, scope.docIds);
    noteAll(txn, companyId, kChallanNumber, scope.challanNumbers);
}

ConcurrentSaves::Scope UnsettledSaves::of(DbSession& session, const std::string& companyId) {
    ConcurrentSaves::Scope scope;
    for (const Json& row : session.query("SELECT kind, doc_key FROM sync_outbox_unsettled WHERE company_id = ?",
                                         Json::array({companyId}))) {
        // Bound by reference so the insert below reaches `scope` itself. Whatever is not
        // `kDocument` counts as a challan number, so a further kind would need its own branch
        // here.
        auto& keys = row.at("kind") == kDocument ? scope.docIds : scope.challanNumbers;
        keys.insert(row.at("doc_key").get<std::string>());
    }
    return scope;
}

void UnsettledSaves::forget(Txn& txn, const std::string& companyId) {
    txn.execute("DELETE FROM sync_outbox_unsettled WHERE company_id = ?", Json::array({companyId}));
}

}  // namespace qv
