/*
 * Turns a table name and a row's JSON into a title a person can read. The table name picks the
 * rule: two constant tables cover masters and documents, a chain of comparisons covers the rest,
 * and an unmatched table gets a general title. Parts of something larger are titled through their
 * parent, looked up in the local database by the id the row carries; the other titles come from
 * the row alone. Nothing is written or remembered between calls.
 */
#include "services/sync/SyncRowTitle.h"

#include "base/LocalTime.h"
#include "db/DbSession.h"
#include "domain/TransactionType.h"

#include <array>
#include <optional>

namespace qv {

namespace {

// A missing column, a null and a number all read as empty, so callers test for emptiness alone.
std::string rowText(const Json& row, const char* column) {
    const auto it = row.find(column);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string rowQuoted(const std::string& name) { return "\"" + name + "\""; }

// A master known by one name column.
struct TitledMaster {
    const char* table;
    const char* kind;
    const char* column;
};

// The stated size must equal the rows listed: a larger one would leave null names at the end,
// which the comparisons in `of` can't take.
constexpr std::array<TitledMaster, 7> kTitledMasters{{
    {"party", "Party", "party_name"},
    {"item", "Item", "item_name"},
    {"account", "Account", "account_name"},
    {"company", "Company", "company_name"},
    {"category", "Category", "category_name"},
    {"tenant", "Business", "tenant_name"},
    {"config", "Setting", "label"},
}};

// A document: its table, its type column (or a fixed type) and its number column.
struct TitledDocument {
    const char* table;
    const char* key;
    // Null only where `fixedType` is set, because one of the two has to supply the type.
    const char* typeColumn;
    const char* fixedType;
    const char* numberColumn;
};

// `titleOfOwner` searches in this order.
constexpr std::array<TitledDocument, 5> kTitledDocuments{{
    {"invoice", "doc_id", "doc_type", nullptr, "doc_number"},
    {"credit_debit_note", "doc_id", "doc_type", nullptr, "doc_number"},
    {"order_entry", "order_entry_id", "order_type", nullptr, "order_num"},
    {"quo_proforma", "quo_proforma_id", "doc_type", nullptr, "doc_number"},
    {"challan", "doc_id", nullptr, "DELIVERY_CHALLAN", "doc_number"},
}};

// The pointer leads into the constant array, so it stays valid and nobody frees it; null means the
// table holds no documents.
const TitledDocument* titledDocument(const std::string& table) {
    for (const TitledDocument& doc : kTitledDocuments) {
        if (table == doc.table) return &doc;
    }
    return nullptr;
}

std::string rowNumberOr(const std::string& number) { return number.empty() ? "(not numbered)" : number; }

// "Sale invoice INV/0001 (Ravi Traders)": an invoice says so, other documents' types say what they are.
std::string titleOfDocument(const TitledDocument& doc, const Json& row) {
    // The fixed type is tested first, so a null `typeColumn` is never looked up.
    const std::string type = doc.fixedType ? doc.fixedType : rowText(row, doc.typeColumn);
    std::string title = TransactionType::words(type);
    // With no words for its type and no number, an invoice reads "Document invoice (not
    // numbered)".
    if (title.empty()) title = "Document";
    if (std::string(doc.table) == "invoice") title += " invoice";
    title += " " + rowNumberOr(rowText(row, doc.numberColumn));
    const std::string party = rowText(row, "party_name");
    return party.empty() ? title : title + " (" + party + ")";
}

// Table and key are joined into the SQL text, so they must be constants of this code; only the id
// is bound. An empty id gives no row without a query.
std::optional<Json> titledRowById(DbSession& db, const char* table, const char* key, const std::string& id) {
    if (id.empty()) return std::nullopt;
    return db.queryOne(std::string("SELECT * FROM ") + table + " WHERE " + key + " = ?", Json::array({id}));
}

// The document a line, an e-invoice or an e-way bill belongs to, found by its id in any document table.
std::string titleOfOwner(DbSession& db, const std::string& docId) {
    // The row doesn't say which table its id belongs to, so each is asked in turn and the first
    // hit ends the search: up to five queries. An empty id falls through to the general words.
    for (const TitledDocument& doc : kTitledDocuments) {
        if (auto row = titledRowById(db, doc.table, doc.key, docId)) return titleOfDocument(doc, *row);
    }
    return "a document not on this computer";
}

std::string titleOfVoucher(const Json& row) {
    return TransactionType::words(rowText(row, "transaction_type")) + " voucher " + rowNumberOr(rowText(row, "voucher_no"));
}

// Only an integer is turned into a date; a missing, null or text value gives "?".
std::string titleDate(const Json& row, const char* column) {
    const auto it = row.find(column);
    return it != row.end() && it->is_number_integer() ? LocalTime::isoDate(it->get<std::int64_t>()) : "?";
}

}  // namespace

std::string SyncRowTitle::of(DbSession& db, const std::string& table, const Json& row) {
    for (const TitledMaster& master : kTitledMasters) {
        if (table != master.table) continue;
        const std::string name = rowText(row, master.column);
        return name.empty() ? std::string(master.kind) + " (no name)" : std::string(master.kind) + " " + rowQuoted(name);
    }
    if (const TitledDocument* doc = titledDocument(table)) return titleOfDocument(*doc, row);
    if (table == "bank_account") {
        const std::string name = rowText(row, "display_name");
        return "Bank account " + rowQuoted(name.empty() ? rowText(row, "bank_name") : name);
    }
    if (table == "financial_year") return "Financial year " + titleDate(row, "start_date") + " to " + titleDate(row, "end_date");
    if (table == "transactions") return titleOfVoucher(row);
    if (table == "transaction_line") {
        const auto voucher = titledRowById(db, "transactions", "transaction_id", rowText(row, "transaction_id"));
        return "Entry of " + (voucher ? titleOfVoucher(*voucher) : std::string("a voucher not on this computer"));
    }
    if (table == "line_item") {
        return "Line " + rowQuoted(rowText(row, "item_name")) + " of " + titleOfOwner(db, rowText(row, "doc_id"));
    }
    if (table == "einvoice") return "E-invoice of " + titleOfOwner(db, rowText(row, "doc_id"));
    if (table == "ewaybill") {
        const std::string number = rowText(row, "ewaybill_no");
        // The number brings its own trailing space: "E-way bill 123 of ..." with one, "E-way bill
        // of ..." without.
        return "E-way bill " + (number.empty() ? std::string() : number + " ") + "of " +
               titleOfOwner(db, rowText(row, "doc_id"));
    }
    if (table == "stock_transaction") {
        // The row carries only the item's id, so the name needs a lookup; "?" stands for an item
        // not found here.
        const auto item = titledRowById(db, "item", "item_id", rowText(row, "item_id"));
        const std::string ref = rowText(row, "ref_no");
        return "Stock movement of item " + rowQuoted(item ? rowText(*item, "item_name") : std::string("?")) +
               (ref.empty() ? "" : " for " + ref);
    }
    return "A row of " + table;
}

}  // namespace qv
