#include "db/returns/ReturnDocumentQuery.h"

#include "base/AppError.h"
#include "db/Statement.h"
#include "domain/TransactionType.h"

#include <algorithm>
#include <iterator>

namespace qv {

namespace {

// Header columns first, then either the line columns or the per-document sums of the lines.
const char* const kHeader =
    "d.doc_id, d.doc_number, d.doc_date, d.place_of_supply, d.doc_type, %CANCELLED% AS is_cancelled, d.party_id, "
    "d.party_name, d.party_gstin, d.taxable_amount_paise, d.payable_amount_paise, d.cgst_paise, d.sgst_paise, "
    "d.igst_paise, d.cess_paise";
const char* const kLines =
    ", l.item_hsn, l.quantity, l.unit, l.taxable_amount_paise, l.cgst_paise, l.sgst_paise, l.igst_paise, "
    "l.cess_paise, l.line_total_paise, l.gst_rate, l.cess_rate, l.gst_category";
// The lines that need reading after all: a rate or unit outside the known ones (?5, ?6: JSON
// arrays), or a value that is no number where an amount belongs (text and blobs sort above numbers).
const char* const kSums =
    ", COUNT(*) AS line_count, SUM(IFNULL(l.gst_rate, 0) <> 0) AS taxed_lines, "
    "CASE WHEN COUNT(l.gst_category) = COUNT(*) AND MIN(l.gst_category) = MAX(l.gst_category) "
    "THEN MIN(l.gst_category) END AS shared_category, "
    "SUM(IFNULL(l.gst_rate, 0) NOT IN (SELECT value FROM json_each(?5)) "
    "OR IFNULL(l.unit, '') NOT IN (SELECT value FROM json_each(?6))) > 0 "
    "OR typeof(MAX(max(IFNULL(l.taxable_amount_paise, 0), IFNULL(l.cgst_paise, 0), IFNULL(l.sgst_paise, 0), "
    "IFNULL(l.igst_paise, 0), IFNULL(l.cess_paise, 0), IFNULL(l.line_total_paise, 0), IFNULL(l.gst_rate, 0), "
    "IFNULL(l.cess_rate, 0)))) IN ('text', 'blob') AS needs_lines";

enum Column {
    docId, docNumber, docDate, placeOfSupply, docType, isCancelled, partyId, partyName, partyGstin, docTaxable,
    docPayable, docCgst, docSgst, docIgst, docCess, firstAfterHeader
};
enum LineColumn { hsn = firstAfterHeader, quantity, unit, lineTaxable, lineCgst, lineSgst, lineIgst, lineCess,
                  lineTotal, gstRate, cessRate, gstCategory };
enum SumColumn { lineCount = firstAfterHeader, taxedLines, sharedCategory, needsLines };

struct SideTables {
    const char* side;
    const char* loweringNote;  // the note type that takes tax back on this side
};

// On sales the credit note takes tax back, on purchases the debit note (a return to the
// supplier), as the party's ledger sees them.
SideTables tablesOf(ReturnDocumentQuery::Side side) {
    return side == ReturnDocumentQuery::Side::Sales ? SideTables{"SALE", "CREDIT_NOTE"}
                                                    : SideTables{"PURCHASE", "DEBIT_NOTE"};
}

// One table's documents of the side. Invoices come in the order of their list index (company,
// year, type, date, id), so neither the read nor the per-document sums sort anything; the few
// notes are sorted.
std::string selection(bool invoices, const char* side, bool withLines, const std::string& filter) {
    std::string columns = std::string(kHeader) + (withLines ? kLines : kSums);
    columns.replace(columns.find("%CANCELLED%"), 11, invoices ? "d.is_cancelled" : "0");
    const std::string typeTest = invoices ? std::string("d.doc_type = '") + side + "'"
                                          : std::string("d.base_doc_type = '") + side + "'";
    return "SELECT " + columns + " FROM " + (invoices ? "invoice" : "credit_debit_note") +
           " d JOIN line_item l ON l.doc_id = d.doc_id WHERE d.company_id = ?1 AND d.is_deleted = 0 "
           "AND l.is_deleted = 0 AND " + typeTest + " AND d.status = 'POSTED' AND d.fy_id = ?2 "
           "AND d.doc_date BETWEEN ?3 AND ?4" + filter + (withLines ? "" : " GROUP BY d.doc_date, d.doc_id") +
           " ORDER BY d.doc_date, d.doc_id";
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

ReturnDocument header(const Statement& row, const char* loweringNote) {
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
    out.hsn = optionalText(row, LineColumn::hsn);
    out.quantity = row.columnText(LineColumn::quantity);
    out.unit = row.columnText(LineColumn::unit);
    out.taxable = amount(row, LineColumn::lineTaxable);
    out.cgst = amount(row, LineColumn::lineCgst);
    out.sgst = amount(row, LineColumn::lineSgst);
    out.igst = amount(row, LineColumn::lineIgst);
    out.cess = amount(row, LineColumn::lineCess);
    out.lineTotal = amount(row, LineColumn::lineTotal);
    out.gstRate = amount(row, LineColumn::gstRate);
    out.cessRate = amount(row, LineColumn::cessRate);
    out.gstCategory = optionalText(row, LineColumn::gstCategory);
    return out;
}

Json periodArguments(const ReturnPeriod& period) {
    return Json::array({period.companyId, period.fyId, period.fromMs, period.toMs});
}

// One table's documents, each with every line. Rows come ordered by document, so a document's
// lines follow one another.
std::vector<ReturnDocument> readWithLines(DbSession& session, const std::string& sql, const Json& args,
                                          const char* loweringNote) {
    std::vector<ReturnDocument> docs;
    session.eachRow(sql, args, [&](const Statement& row) {
        if (docs.empty() || docs.back().docId != row.columnView(Column::docId)) docs.push_back(header(row, loweringNote));
        docs.back().addLine(line(row));
    });
    return docs;
}

std::vector<ReturnDocument> readSummed(DbSession& session, bool invoices, const ReturnPeriod& period,
                                       const SideTables& tables, const Json& known) {
    Json args = periodArguments(period);
    args.insert(args.end(), known.begin(), known.end());
    std::vector<ReturnDocument> docs;
    std::vector<std::size_t> toRead;
    session.eachRow(selection(invoices, tables.side, false, ""), args, [&](const Statement& row) {
        ReturnDocument doc = header(row, tables.loweringNote);
        doc.lineCount = row.columnInt(SumColumn::lineCount);
        doc.taxedLineCount = row.columnInt(SumColumn::taxedLines);
        doc.sharedCategory = optionalText(row, SumColumn::sharedCategory);
        if (row.columnInt(SumColumn::needsLines) != 0) toRead.push_back(docs.size());
        docs.push_back(std::move(doc));
    });
    // Rare: documents whose lines the return must name, or whose read must fail as it would line
    // by line.
    const std::string oneDocument = selection(invoices, tables.side, true, " AND d.doc_id = ?5");
    for (const std::size_t index : toRead) {
        Json oneArgs = periodArguments(period);
        oneArgs.push_back(docs[index].docId);
        std::vector<ReturnDocument> read = readWithLines(session, oneDocument, oneArgs, tables.loweringNote);
        if (!read.empty()) docs[index].lines = std::move(read.front().lines);
    }
    return docs;
}

bool before(const ReturnDocument& a, const ReturnDocument& b) {
    return a.docDate != b.docDate ? a.docDate < b.docDate : a.docId < b.docId;
}

// The invoices and the notes of a period, each in order of date and id, as one list in that order.
std::vector<ReturnDocument> merged(std::vector<ReturnDocument> invoices, std::vector<ReturnDocument> notes) {
    std::vector<ReturnDocument> all;
    all.reserve(invoices.size() + notes.size());
    std::merge(std::make_move_iterator(invoices.begin()), std::make_move_iterator(invoices.end()),
               std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()), std::back_inserter(all),
               before);
    return all;
}

}  // namespace

std::vector<ReturnDocument> ReturnDocumentQuery::withLines(DbSession& session, const ReturnPeriod& period, Side side) {
    const SideTables tables = tablesOf(side);
    const Json args = periodArguments(period);
    return merged(readWithLines(session, selection(true, tables.side, true, ""), args, tables.loweringNote),
                  readWithLines(session, selection(false, tables.side, true, ""), args, tables.loweringNote));
}

std::vector<ReturnDocument> ReturnDocumentQuery::summed(DbSession& session, const ReturnPeriod& period, Side side,
                                                        const Known& known) {
    const SideTables tables = tablesOf(side);
    const Json lists = Json::array({Json(known.rates).dump(), Json(known.units).dump()});
    return merged(readSummed(session, true, period, tables, lists), readSummed(session, false, period, tables, lists));
}

}  // namespace qv
