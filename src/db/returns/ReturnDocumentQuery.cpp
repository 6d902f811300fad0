#include "db/returns/ReturnDocumentQuery.h"

#include "base/AppError.h"
#include "db/Statement.h"
#include "domain/TransactionType.h"

namespace qv {

namespace {

// Header columns, then line columns; the two selections of a side return them alike.
const char* const kColumns =
    "d.doc_id, d.doc_number, d.doc_date, d.place_of_supply, d.doc_type, %CANCELLED% AS is_cancelled, d.party_id, "
    "d.party_name, d.party_gstin, d.taxable_amount_paise, d.payable_amount_paise, d.cgst_paise, d.sgst_paise, "
    "d.igst_paise, d.cess_paise, l.item_hsn, l.quantity, l.unit, l.taxable_amount_paise, l.cgst_paise, "
    "l.sgst_paise, l.igst_paise, l.cess_paise, l.line_total_paise, l.gst_rate, l.cess_rate, l.gst_category";

enum Column {
    docId, docNumber, docDate, placeOfSupply, docType, isCancelled, partyId, partyName, partyGstin, docTaxable,
    docPayable, docCgst, docSgst, docIgst, docCess, hsn, quantity, unit, lineTaxable, lineCgst, lineSgst, lineIgst,
    lineCess, lineTotal, gstRate, cessRate, gstCategory
};

std::string selection(const std::string& table, const std::string& join, const std::string& typeTest,
                      const std::string& cancelled) {
    std::string columns = kColumns;
    columns.replace(columns.find("%CANCELLED%"), 11, cancelled);
    return "SELECT " + columns + " FROM " + table + " d " + join + " line_item l ON l.doc_id = d.doc_id "
           "AND l.is_deleted = 0 WHERE d.company_id = ? AND d.is_deleted = 0 AND " + typeTest +
           " AND d.status = 'POSTED' AND d.fy_id = ? AND d.doc_date BETWEEN ? AND ?";
}

// A note that only adjusts a value has no lines; it counts once its header carries tax, since its
// voucher moved that tax on the GST ledgers.
std::string sideSql(const std::string& side) {
    return selection("invoice", "JOIN", "d.doc_type = '" + side + "'", "d.is_cancelled") + " UNION ALL " +
           selection("credit_debit_note", "LEFT JOIN",
                     "d.base_doc_type = '" + side + "' AND (l.doc_id IS NOT NULL OR "
                     "d.cgst_paise + d.sgst_paise + d.igst_paise + d.cess_paise <> 0)",
                     "0") +
           " ORDER BY 3, 1";
}

std::optional<std::string> optionalText(const Statement& row, int column) {
    if (row.columnIsNull(column)) return std::nullopt;
    return row.columnText(column);
}

// Amounts are integers; a null counts as 0, a real number is truncated, and anything else (text
// in an amount column) stops the return rather than being read as 0.
std::int64_t amount(const Statement& row, int column) {
    if (row.columnIsNull(column)) return 0;
    if (!row.columnIsNumber(column)) {
        throw AppError("Document " + row.columnText(Column::docNumber) + " holds \"" + row.columnText(column) +
                       "\" where an amount belongs (" + row.columnName(column) + ")");
    }
    return row.columnInt(column);
}

ReturnDocument header(const Statement& row, const std::string& loweringNote) {
    ReturnDocument doc;
    doc.docId = row.columnText(Column::docId);
    doc.docNumber = row.columnText(Column::docNumber);
    doc.docDate = amount(row, Column::docDate);
    doc.placeOfSupply = optionalText(row, Column::placeOfSupply);
    doc.docType = row.columnText(Column::docType);
    doc.isNote = doc.docType == TransactionType::creditNote || doc.docType == TransactionType::debitNote;
    doc.isCancelled = amount(row, Column::isCancelled) == 1;
    doc.partyId = optionalText(row, Column::partyId);
    doc.partyName = row.columnText(Column::partyName);
    doc.partyGstin = optionalText(row, Column::partyGstin);
    doc.taxableAmount = amount(row, Column::docTaxable);
    doc.payableAmount = amount(row, Column::docPayable);
    doc.cgstAmount = amount(row, Column::docCgst);
    doc.sgstAmount = amount(row, Column::docSgst);
    doc.igstAmount = amount(row, Column::docIgst);
    doc.cessAmount = amount(row, Column::docCess);
    doc.sign = doc.docType == loweringNote ? -1 : 1;
    return doc;
}

ReturnLine line(const Statement& row) {
    ReturnLine out;
    out.hsn = optionalText(row, Column::hsn);
    out.quantity = row.columnText(Column::quantity);
    out.unit = row.columnText(Column::unit);
    out.taxable = amount(row, Column::lineTaxable);
    out.cgst = amount(row, Column::lineCgst);
    out.sgst = amount(row, Column::lineSgst);
    out.igst = amount(row, Column::lineIgst);
    out.cess = amount(row, Column::lineCess);
    out.lineTotal = amount(row, Column::lineTotal);
    out.gstRate = amount(row, Column::gstRate);
    out.cessRate = amount(row, Column::cessRate);
    out.gstCategory = optionalText(row, Column::gstCategory);
    return out;
}

// `loweringNote` is the note type that takes tax back on this side: on sales the credit note,
// on purchases the debit note (a return to the supplier), as the party's ledger sees them.
std::vector<ReturnDocument> read(DbSession& session, const ReturnPeriod& period, const std::string& side,
                                 const std::string& loweringNote) {
    const Json args = Json::array({period.companyId, period.fyId, period.fromMs, period.toMs, period.companyId,
                                   period.fyId, period.fromMs, period.toMs});
    std::vector<ReturnDocument> docs;
    // Rows come ordered by date and id, so a document's lines follow one another.
    session.eachRow(sideSql(side), args, [&](const Statement& row) {
        if (docs.empty() || docs.back().docId != row.columnView(Column::docId)) docs.push_back(header(row, loweringNote));
        if (!row.columnIsNull(Column::quantity)) docs.back().lines.push_back(line(row));
    });
    return docs;
}

}  // namespace

std::vector<ReturnDocument> ReturnDocumentQuery::sales(DbSession& session, const ReturnPeriod& period) {
    return read(session, period, "SALE", "CREDIT_NOTE");
}

std::vector<ReturnDocument> ReturnDocumentQuery::purchases(DbSession& session, const ReturnPeriod& period) {
    return read(session, period, "PURCHASE", "DEBIT_NOTE");
}

}  // namespace qv
