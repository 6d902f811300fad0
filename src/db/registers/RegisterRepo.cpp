/*
 * Reads invoices and credit or debit notes as one register, either row by row or as totals for the
 * period. Both reads widen the period to whole days, pick documents with the same live-document
 * conditions and negate the same note type, so the rows and the summary cover the same documents
 * with the same signs. Rows can be paged: the key of the last row returned is passed back in to
 * fetch the next page. The SQL text is assembled from fixed fragments, while the company, year,
 * dates, key and page size are bound as parameters in placeholder order.
 */
#include "db/registers/RegisterRepo.h"

#include "db/AppDatabase.h"
#include "db/statements/DayBounds.h"

namespace qv {

namespace {

// The conditions the register's partial indexes are built on; they must stand in the queries
// literally for the indexes to serve them.
const char* const kLiveInvoice = " AND i.is_deleted = 0 AND i.is_cancelled = 0 AND i.status = 'POSTED'";
// Notes are tested for deletion and status only; the cancelled flag is an invoice condition.
const char* const kLiveNote = " AND n.is_deleted = 0 AND n.status = 'POSTED' AND n.doc_type IN ('CREDIT_NOTE', 'DEBIT_NOTE')";
// The sort expressions here, in `kNoteOrder` and in `keyCondition` must stay the same three in the
// same order. If they drift apart, paging skips or repeats documents.
const char* const kInvoiceOrder = " ORDER BY i.doc_date, IFNULL(i.doc_number, ''), i.doc_id";
const char* const kNoteOrder = " ORDER BY n.doc_date, IFNULL(n.doc_number, ''), n.doc_id";

const char* invoiceType(RegisterRepo::Side side) { return side == RegisterRepo::Side::Sales ? "SALE" : "PURCHASE"; }

// The note type whose amounts are negated: the one that moves the party leg against the invoices.
const char* negatedNote(RegisterRepo::Side side) {
    return side == RegisterRepo::Side::Sales ? "CREDIT_NOTE" : "DEBIT_NOTE";
}

// `sign` is put in front of each amount, so it is either empty or an expression ending in `*`. A
// missing discount reads as 0, while the other columns pass a NULL through. Invoices and notes
// must yield these columns in the same order, because UNION ALL matches them by position.
std::string amountColumns(const std::string& alias, const std::string& sign) {
    auto col = [&](const char* column, const char* key) {
        return ", " + sign + alias + "." + column + " AS " + key;
    };
    return col("subtotal_paise", "grossAmount") + ", " + sign + "IFNULL(" + alias +
           ".discount_paise, 0) AS discountAmount" + col("taxable_amount_paise", "taxableAmount") +
           col("cgst_paise", "cgst") + col("sgst_paise", "sgst") + col("igst_paise", "igst") +
           col("round_off_paise", "roundOff") + col("payable_amount_paise", "totalAmount");
}

std::string keyCondition(const std::string& alias) {
    // A row-value comparison goes left to right: after (100, 'INV-10', 'a') comes (100, 'INV-9',
    // 'b'), since the dates tie and '9' sorts after '1' as text. IFNULL matches the empty text
    // `RegisterKey::of` stores for a missing number; comparing with a bare NULL would drop such
    // rows.
    return " AND (" + alias + ".doc_date, IFNULL(" + alias + ".doc_number, ''), " + alias + ".doc_id) > (?, ?, ?)";
}

// One side's arguments: the notes of a side carry the invoices' type as their base type.
void bindSelection(Json& params, const std::string& companyId, const std::string& fyId, RegisterRepo::Side side,
                   std::int64_t from, std::int64_t to, const std::optional<RegisterKey>& after,
                   std::optional<int> pageSize) {
    // The order of these inserts mirrors the placeholders of one half of the query: five for the
    // selection, three for the key, one for the limit.
    params.insert(params.end(), {companyId, fyId, invoiceType(side), from, to});
    if (after) params.insert(params.end(), {after->date, after->number, after->id});
    if (pageSize) params.push_back(*pageSize);
}

Database& registerDb() { return AppDatabase::instance().database(); }

}  // namespace

// `getRows` also splices this text into its SQL as a column alias, so it has to remain a plain
// identifier.
const char* RegisterRepo::partyKey(Side side) { return side == Side::Sales ? "customerName" : "supplierName"; }

std::vector<Json> RegisterRepo::getRows(Side side, const std::string& companyId, const std::string& fyId,
                                        std::int64_t fromMs, std::int64_t toMs, std::optional<int> pageSize,
                                        const std::optional<RegisterKey>& after) {
    const std::int64_t from = DayBounds::startOf(fromMs);
    const std::int64_t to = DayBounds::endOf(toMs);
    if (from > to) return {};
    // The party name comes through a LEFT JOIN, so a document whose party row is missing is still
    // listed, with a null name.
    const std::string party = std::string(", p.party_name AS ") + partyKey(side);
    const std::string noteSign = std::string("(CASE WHEN n.doc_type = '") + negatedNote(side) + "' THEN -1 ELSE 1 END) * ";
    // The limit applies to each half and again to the merged result, because a page may come
    // entirely from one half. With a page size of 50, at most 100 rows are merged and 50 returned.
    const std::string limit = pageSize ? " LIMIT ?" : "";
    // Each side is read in the register's order through its own index and cut at the page size
    // before the two are merged, so a page costs the same at any depth.
    std::string sql =
        "SELECT docDate, docNumber, docType, " + std::string(partyKey(side)) +
        ", grossAmount, discountAmount, taxableAmount, cgst, sgst, igst, roundOff, totalAmount, docId FROM ("
        "SELECT * FROM (SELECT i.doc_date AS docDate, i.doc_number AS docNumber, i.doc_type AS docType" + party +
        amountColumns("i", "") + ", i.doc_id AS docId, IFNULL(i.doc_number, '') AS numberKey FROM invoice i"
        " LEFT JOIN party p ON p.party_id = i.party_id AND p.company_id = i.company_id"
        " WHERE i.company_id = ? AND i.fy_id = ? AND i.doc_type = ?" + kLiveInvoice +
        " AND i.doc_date BETWEEN ? AND ?" + (after ? keyCondition("i") : "") + kInvoiceOrder + limit +
        ") UNION ALL SELECT * FROM (SELECT n.doc_date, n.doc_number, n.doc_type" + party +
        amountColumns("n", noteSign) + ", n.doc_id, IFNULL(n.doc_number, '') FROM credit_debit_note n"
        " LEFT JOIN party p ON p.party_id = n.party_id AND p.company_id = n.company_id"
        " WHERE n.company_id = ? AND n.fy_id = ? AND n.base_doc_type = ?" + kLiveNote +
        " AND n.doc_date BETWEEN ? AND ?" + (after ? keyCondition("n") : "") + kNoteOrder + limit +
        ")) ORDER BY docDate, numberKey, docId" + limit;
    // The placeholders are positional, so each half needs its own copy of the arguments and the
    // outer limit comes last. A later page binds 9 + 9 + 1 = 19 values; an unpaged read from the
    // start binds 10.
    Json params = Json::array();
    bindSelection(params, companyId, fyId, side, from, to, after, pageSize);
    bindSelection(params, companyId, fyId, side, from, to, after, pageSize);
    if (pageSize) params.push_back(*pageSize);
    return registerDb().query(sql, params);
}

// An inverted period needs no early return here: BETWEEN matches nothing and the totals come out
// as 0.
Json RegisterRepo::getSummary(Side side, const std::string& companyId, const std::string& fyId, std::int64_t fromMs,
                              std::int64_t toMs) {
    const std::int64_t from = DayBounds::startOf(fromMs);
    const std::int64_t to = DayBounds::endOf(toMs);
    const std::string noteSign = std::string("(CASE WHEN n.doc_type = '") + negatedNote(side) + "' THEN -1 ELSE 1 END)";
    // `#` stands for the table alias. Each part has its own IFNULL because one NULL would make the
    // whole sum NULL, and SUM would then leave out that document's tax.
    const std::string tax = "IFNULL(#.cgst_paise, 0) + IFNULL(#.sgst_paise, 0) + IFNULL(#.igst_paise, 0) + IFNULL(#.cess_paise, 0)";
    auto taxOf = [&](const std::string& alias) {
        std::string text = tax;
        for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#')) text.replace(at, 1, alias);
        return text;
    };
    // Numbered parameters let the invoice and note halves share one set of five arguments, unlike
    // the positional ones in `getRows`.
    const std::string invoices = " FROM invoice i WHERE i.company_id = ?1 AND i.fy_id = ?2 AND i.doc_type = ?3" +
                                 std::string(kLiveInvoice) + " AND i.doc_date BETWEEN ?4 AND ?5";
    const std::string notes = " FROM credit_debit_note n WHERE n.company_id = ?1 AND n.fy_id = ?2 AND n.base_doc_type = ?3" +
                              std::string(kLiveNote) + " AND n.doc_date BETWEEN ?4 AND ?5";
    // Each inner SELECT aggregates without GROUP BY, so it gives exactly one row even for no
    // documents, and joining the two can't multiply totals. On the sales side, invoices with
    // taxable value 10000, a credit note of 2000 and a debit note of 500 give a `taxableTotal` of
    // 10000 - 2000 + 500 = 8500. The payable totals of the notes stay unsigned, and `gross` covers
    // invoices alone.
    const std::optional<Json> row = registerDb().queryOne(
        "SELECT inv.count + notes.count AS totalCount, inv.payable AS gross, notes.credit AS creditAmount,"
        " notes.debit AS debitAmount, inv.taxable + notes.taxable AS taxableTotal, inv.tax + notes.tax AS taxTotal"
        " FROM (SELECT COUNT(*) AS count, IFNULL(SUM(i.payable_amount_paise), 0) AS payable,"
        " IFNULL(SUM(IFNULL(i.taxable_amount_paise, 0)), 0) AS taxable, IFNULL(SUM(" + taxOf("i") + "), 0) AS tax" +
        invoices + ") inv, (SELECT COUNT(*) AS count,"
        " IFNULL(SUM(CASE WHEN n.doc_type = 'CREDIT_NOTE' THEN n.payable_amount_paise END), 0) AS credit,"
        " IFNULL(SUM(CASE WHEN n.doc_type = 'DEBIT_NOTE' THEN n.payable_amount_paise END), 0) AS debit,"
        " IFNULL(SUM(" + noteSign + " * IFNULL(n.taxable_amount_paise, 0)), 0) AS taxable,"
        " IFNULL(SUM(" + noteSign + " * (" + taxOf("n") + ")), 0) AS tax" + notes + ") notes",
        Json::array({companyId, fyId, invoiceType(side), from, to}));
    const bool sales = side == Side::Sales;
    auto value = [&](const char* key) { return row ? row->at(key).get<std::int64_t>() : std::int64_t{0}; };
    // Only the gross key depends on the side, so a caller must read the one that matches the side
    // it asked for.
    return {{"totalCount", value("totalCount")},
            {sales ? "grossSales" : "grossPurchase", value("gross")},
            {"creditAmount", value("creditAmount")},
            {"debitAmount", value("debitAmount")},
            {"taxableTotal", value("taxableTotal")},
            {"taxTotal", value("taxTotal")}};
}

}  // namespace qv
