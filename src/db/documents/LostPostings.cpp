#include "db/documents/LostPostings.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "db/Database.h"
#include "db/Txn.h"
#include "db/documents/DocumentSave.h"
#include "db/documents/KeptMoney.h"
#include "domain/TransactionType.h"
#include "domain/documents/PostedVersion.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {

// A posting writes its lines, then its vouchers and movements, in one transaction that takes far
// less than this; a receipt a person later records against the same number falls outside it.
constexpr std::int64_t kPostingSpanMs = 60 * 1000;

std::string typeCode(TransactionType type) { return std::string(type.code()); }

// The vouchers a posting of `docType` books that go with it, and the column that carries the
// document's number on them: an invoice's vouchers refer to it (its own, the advance applied), a
// note's voucher is numbered as the note (it refers to the invoice it corrects). The part received
// or paid with an invoice is money that moved: it stays (KeptMoney).
struct Booked {
    const char* numberColumn;
    Json types;
};

std::optional<Booked> bookedBy(const std::string& docType) {
    using TT = TransactionType;
    const auto refersTo = [](TT own) {
        return Booked{"invoice_ref_no", Json::array({typeCode(own), typeCode(TT::advanceAdjusted)})};
    };
    const auto numbered = [](TT own) {
        return Booked{"voucher_no", Json::array({typeCode(own), typeCode(TT::adjustment)})};
    };
    if (docType == TT::sale) return refersTo(TT::sale);
    if (docType == TT::purchase) return refersTo(TT::purchase);
    if (docType == TT::creditNote) return numbered(TT::creditNote);
    if (docType == TT::debitNote) return numbered(TT::debitNote);
    return std::nullopt;
}

std::string notedText(const Json& row, const char* column) {
    const Json& value = row.at(column);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Where and when the posting wrote what it booked: on the machine that posted (its row's), from its
// save (the lines it wrote) or its row's stamp, whichever is earlier, to a short while after the
// later. An adjustment note writes no lines, so its row may name a save of the draft; a row changed
// here after posting (deleted) carries a later stamp.
struct PostingSpan {
    std::string deviceId;
    std::int64_t from = 0;
    std::int64_t to = 0;
};

PostingSpan spanOf(const Json& noted) {
    const Json& stamp = noted.at("posted_at");
    const std::int64_t posted = stamp.is_number_integer() ? stamp.get<std::int64_t>() : 0;
    const auto save = DocumentSave::parse(noted.at("line_save"));
    const std::int64_t saved = save ? save->at : posted;
    return {notedText(noted, "device_id"), std::min(saved, posted), std::max(saved, posted) + kPostingSpanMs};
}

// Marks deleted the vouchers the posting booked, legs first; the rows written.
int takeBackVouchers(Txn& txn, const Json& noted, const PostingSpan& span, std::int64_t now) {
    const auto booked = bookedBy(notedText(noted, "doc_type"));
    if (!booked) return 0;
    const std::string chosen = std::string("SELECT transaction_id FROM transactions WHERE company_id = ? AND fy_id = ? "
                                           "AND ") +
                               booked->numberColumn +
                               " = ? AND device_id = ? AND created_at BETWEEN ? AND ? "
                               "AND transaction_type IN (SELECT value FROM json_each(?)) AND is_deleted = 0";
    const Json args = Json::array({now, noted.at("company_id"), noted.at("fy_id"), noted.at("doc_number"),
                                   span.deviceId, span.from, span.to, booked->types.dump()});
    int written = static_cast<int>(
        txn.execute("UPDATE transaction_line SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
                    "WHERE is_deleted = 0 AND transaction_id IN (" + chosen + ")",
                    args));
    written += static_cast<int>(
        txn.execute("UPDATE transactions SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
                    "WHERE transaction_id IN (" + chosen + ")",
                    args));
    return written;
}

// Brings the posting's stock movements to nothing, each where it stands (its date kept), so stock
// and its value on every date are as if it had never moved; the rows written.
int takeBackStock(Txn& txn, const Json& noted, const PostingSpan& span, std::int64_t now) {
    return static_cast<int>(txn.execute(
        "UPDATE stock_transaction SET qty = '0', unit_amount_paise = 0, is_deleted = 1, "
        "sync_version = sync_version + 1, updated_at = ? WHERE company_id = ? AND ref_no = ? AND doc_type = ? AND device_id = ? "
        "AND created_at BETWEEN ? AND ? AND is_deleted = 0",
        Json::array({now, noted.at("company_id"), noted.at("doc_number"), noted.at("doc_type"), span.deviceId,
                     span.from, span.to})));
}

// A lost conversion's own document: the invoice row and its lines, marked deleted (a posting that
// lost to another posting of the same document leaves its row to the one that stands); the rows
// written.
int takeBackConverted(Txn& txn, const Json& noted, std::int64_t now) {
    if (!noted.at("standing_doc_id").is_string()) return 0;
    const Json args = Json::array({now, noted.at("doc_id"), noted.at("company_id")});
    int written = static_cast<int>(
        txn.execute("UPDATE line_item SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
                    "WHERE doc_id = ? AND company_id = ? AND is_deleted = 0",
                    args));
    written += static_cast<int>(
        txn.execute("UPDATE invoice SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
                    "WHERE doc_id = ? AND company_id = ? AND is_deleted = 0",
                    args));
    return written;
}

LostPostings::Entry entryOf(DbSession& session, const Json& row) {
    const Json& undone = row.at("undone_at");
    const std::string table = notedText(row, "table_name");
    const std::string docId = notedText(row, "doc_id");
    return {table,
            docId,
            notedText(row, "doc_type"),
            notedText(row, "doc_number"),
            notedText(row, "party_name"),
            notedText(row, "standing"),
            undone.is_number_integer() ? undone.get<std::int64_t>() : 0,
            KeptMoney::of(session, table, docId),
            notedText(row, "order_num")};
}

// The noted postings with the number of the posting that stands in their place: the document's own
// row, or for a lost conversion the invoice the other machine's conversion made (and the order, by
// the number the conversion gave it as its reference).
const char* const kWithStanding =
    "SELECT l.*, CASE l.table_name WHEN 'invoice' THEN (SELECT i.doc_number FROM invoice i "
    "WHERE i.doc_id = COALESCE(l.standing_doc_id, l.doc_id)) "
    "ELSE (SELECT n.doc_number FROM credit_debit_note n WHERE n.doc_id = l.doc_id) END AS standing, "
    "CASE WHEN l.standing_doc_id IS NOT NULL THEN (SELECT i.reference_no FROM invoice i WHERE i.doc_id = l.doc_id) "
    "END AS order_num FROM sync_outbox_lost_posting l WHERE l.company_id = ?";

}  // namespace

void LostPostings::install(Database& db) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS sync_outbox_lost_posting (table_name TEXT NOT NULL, doc_id TEXT NOT NULL, "
        "company_id TEXT NOT NULL, doc_type TEXT, doc_number TEXT, fy_id TEXT, line_save TEXT, device_id TEXT, "
        "posted_at INTEGER, party_name TEXT, undone_at INTEGER, standing_doc_id TEXT, PRIMARY KEY (table_name, doc_id)) "
        "WITHOUT ROWID");
    KeptMoney::install(db);
    // A file from before conversions were undone holds the table without the column.
    const auto lacks = [](DbSession& session) {
        const std::vector<std::string> columns = session.columnsOf("sync_outbox_lost_posting");
        return std::find(columns.begin(), columns.end(), "standing_doc_id") == columns.end();
    };
    if (!lacks(db)) return;
    Txn txn(db, Txn::Mode::Exclusive);
    // Looked at again under the lock: another process may have added it meanwhile.
    if (lacks(txn)) txn.execute("ALTER TABLE sync_outbox_lost_posting ADD COLUMN standing_doc_id TEXT");
    txn.commit();
}

void LostPostings::note(Txn& txn, const std::string& table, const std::string& docId) {
    // Only the two posted kinds reach here; the name is one of theirs, never the wire's.
    if (!PostedVersion::isPostedKind(table)) return;
    txn.execute("INSERT OR IGNORE INTO sync_outbox_lost_posting (table_name, doc_id, company_id, doc_type, doc_number, "
                "fy_id, line_save, device_id, posted_at, party_name) SELECT ?, doc_id, company_id, doc_type, "
                "doc_number, fy_id, line_save, device_id, updated_at, party_name FROM " + table + " WHERE doc_id = ?",
                Json::array({table, docId}));
}

void LostPostings::noteConversion(Txn& txn, const std::string& orderEntryId, const std::string& standingDocId) {
    txn.execute("INSERT OR IGNORE INTO sync_outbox_lost_posting (table_name, doc_id, company_id, doc_type, doc_number, "
                "fy_id, line_save, device_id, posted_at, party_name, standing_doc_id) SELECT 'invoice', i.doc_id, "
                "i.company_id, i.doc_type, i.doc_number, i.fy_id, i.line_save, i.device_id, i.updated_at, i.party_name, ? "
                "FROM order_entry o JOIN invoice i ON i.doc_id = o.converted_to WHERE o.order_entry_id = ?",
                Json::array({standingDocId, orderEntryId}));
}

std::vector<LostPostings::Entry> LostPostings::undo(Txn& txn, const std::string& companyId, int& written) {
    std::vector<Entry> undone;
    const std::int64_t now = Clock::now();
    for (Json& noted : txn.query(std::string(kWithStanding) + " AND l.undone_at IS NULL", Json::array({companyId}))) {
        const PostingSpan span = spanOf(noted);
        written += takeBackVouchers(txn, noted, span, now);
        written += takeBackStock(txn, noted, span, now);
        written += KeptMoney::place(txn, noted);
        written += takeBackConverted(txn, noted, now);
        txn.execute("UPDATE sync_outbox_lost_posting SET undone_at = ? WHERE table_name = ? AND doc_id = ?",
                    Json::array({now, noted.at("table_name"), noted.at("doc_id")}));
        noted["undone_at"] = now;
        undone.push_back(entryOf(txn, noted));
    }
    return undone;
}

std::vector<LostPostings::Entry> LostPostings::forCompany(DbSession& session, const std::string& companyId,
                                                          std::int64_t limit) {
    std::vector<Entry> entries;
    const std::string sql =
        std::string(kWithStanding) + " AND l.undone_at IS NOT NULL ORDER BY l.undone_at DESC, l.doc_id LIMIT ?";
    for (const Json& row : session.query(sql, Json::array({companyId, limit}))) {
        entries.push_back(entryOf(session, row));
    }
    return entries;
}

std::int64_t LostPostings::countFor(DbSession& session, const std::string& companyId) {
    return session
        .queryOne("SELECT COUNT(*) AS n FROM sync_outbox_lost_posting WHERE company_id = ? AND undone_at IS NOT NULL",
                  Json::array({companyId}))
        ->at("n")
        .get<std::int64_t>();
}

}  // namespace qv
