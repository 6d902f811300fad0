#include "db/documents/KeptMoney.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "db/Database.h"
#include "db/Txn.h"
#include "db/years/InvoiceReference.h"
#include "domain/TransactionType.h"

#include <optional>

namespace qv {

namespace {

std::string text(const Json& row, const char* column) {
    const Json& value = row.at(column);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The voucher that records money received or paid on an invoice of `docType`; none for a note,
// whose own voucher carries what it settles.
std::optional<TransactionType> moneyOf(const std::string& docType) {
    if (docType == TransactionType::sale) return TransactionType::paymentReceived;
    if (docType == TransactionType::purchase) return TransactionType::paymentOut;
    return std::nullopt;
}

// How the vouchers of the undone posting's year name the invoice that stands: by its number in its
// own year, by its id in another. The one of this document under that number, else the one of that
// number in the undone posting's year.
std::optional<std::string> standingReference(Txn& txn, const Json& noted) {
    const std::string number = text(noted, "standing");
    if (number.empty()) return std::nullopt;
    const auto standing = txn.queryOne(
        "SELECT doc_id, fy_id FROM invoice WHERE company_id = ? AND doc_type = ? AND doc_number = ? AND is_deleted = 0 "
        "ORDER BY doc_id = ? DESC, fy_id = ? DESC LIMIT 1",
        Json::array({noted.at("company_id"), noted.at("doc_type"), number, noted.at("doc_id"), noted.at("fy_id")}));
    if (!standing) return std::nullopt;
    return InvoiceReference::name(text(*standing, "doc_id"), number, text(*standing, "fy_id"), text(noted, "fy_id"));
}

}  // namespace

void KeptMoney::install(Database& db) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS sync_outbox_kept_money (table_name TEXT NOT NULL, doc_id TEXT NOT NULL, "
        "transaction_id TEXT NOT NULL, PRIMARY KEY (table_name, doc_id, transaction_id)) WITHOUT ROWID");
}

int KeptMoney::place(Txn& txn, const Json& noted) {
    const auto type = moneyOf(text(noted, "doc_type"));
    const auto reference = standingReference(txn, noted);
    if (!type || !reference) return 0;
    const std::string lost = text(noted, "doc_number");
    // Under its own number a posting that stands names the money it took in itself: only what was
    // recorded on this machine, where the undone posting was made, came with the undone one.
    const bool sameNumber = *reference == lost;
    const Json device = sameNumber ? noted.at("device_id") : Json(nullptr);
    // The chosen vouchers, after the arguments `first`.
    const auto chosenAfter = [&](Json first) {
        for (const Json& arg :
             {noted.at("company_id"), noted.at("fy_id"), Json(lost), Json(type->code()), device, device}) {
            first.push_back(arg);
        }
        return first;
    };
    const std::string chosen =
        "SELECT transaction_id FROM transactions WHERE company_id = ? AND fy_id = ? AND invoice_ref_no = ? "
        "AND transaction_type = ? AND is_deleted = 0 AND (? IS NULL OR device_id = ?)";
    txn.execute("INSERT OR IGNORE INTO sync_outbox_kept_money (table_name, doc_id, transaction_id) SELECT ?, ?, "
                "transaction_id FROM (" + chosen + ")",
                chosenAfter(Json::array({noted.at("table_name"), noted.at("doc_id")})));
    if (sameNumber) return 0;
    return static_cast<int>(
        txn.execute("UPDATE transactions SET invoice_ref_no = ?, sync_version = sync_version + 1, updated_at = ? "
                    "WHERE transaction_id IN (" + chosen + ")",
                    chosenAfter(Json::array({*reference, Clock::now()}))));
}

std::vector<KeptMoney::Voucher> KeptMoney::of(DbSession& session, const std::string& table, const std::string& docId) {
    std::vector<Voucher> kept;
    for (const Json& row : session.query(
             "SELECT t.voucher_no, t.transaction_type, (SELECT COALESCE(SUM(l.debit_paise), 0) FROM transaction_line l "
             "WHERE l.transaction_id = t.transaction_id AND l.is_deleted = 0) AS amount FROM sync_outbox_kept_money k "
             "JOIN transactions t ON t.transaction_id = k.transaction_id WHERE k.table_name = ? AND k.doc_id = ? "
             "AND t.is_deleted = 0 ORDER BY t.voucher_no",
             Json::array({table, docId}))) {
        kept.push_back({text(row, "voucher_no"), text(row, "transaction_type"),
                        row.at("amount").get<std::int64_t>()});
    }
    return kept;
}

}  // namespace qv
