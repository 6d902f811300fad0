#include "db/returns/ReturnDocumentQuery.h"

#include "base/AppError.h"
#include "db/Statement.h"
#include "db/years/InvoiceReference.h"
#include "domain/TransactionType.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qv {

namespace {

// Header columns, then line columns: only what a return shows or adds up, since a year's
// documents pass through here row by row.
const char* const kHeader =
    "d.doc_id, d.doc_number, d.doc_date, d.place_of_supply, d.doc_type, %CANCELLED% AS is_cancelled, d.party_name, "
    " d.party_gstin, d.taxable_amount_paise, d.payable_amount_paise, d.cgst_paise, d.sgst_paise, "
    "d.igst_paise, d.cess_paise, %NAMED%";
const char* const kLines =
    ", l.item_hsn, l.quantity, l.unit, l.taxable_amount_paise, l.cgst_paise, l.sgst_paise, l.igst_paise, "
    "l.cess_paise, l.gst_rate, l.gst_category";
enum Column {
    docId, docNumber, docDate, placeOfSupply, docType, isCancelled, partyName, partyGstin, docTaxable,
    docPayable, docCgst, docSgst, docIgst, docCess, namedDate, namedPayable, namedPlace, namedGstin, firstAfterHeader
};
enum LineColumn { hsn = firstAfterHeader, quantity, unit, lineTaxable, lineCgst, lineSgst, lineIgst, lineCess,
                  gstRate, gstCategory };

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

// Posted, undeleted documents of the side dated in the period.
std::string periodTest(bool invoices, const char* side) {
    const std::string typeTest = invoices ? std::string("d.doc_type = '") + side + "'"
                                          : std::string("d.base_doc_type = '") + side + "'";
    return " WHERE d.company_id = ?1 AND d.is_deleted = 0 AND " + typeTest +
           " AND d.status = 'POSTED' AND d.fy_id = ?2 AND d.doc_date BETWEEN ?3 AND ?4";
}

// A table's documents joined to their undeleted lines, a note also to the invoice of the side it
// names (where that invoice was filed decides where the note is). A note that only adjusts a
// value has no lines; it counts once its header carries tax, since its voucher moved that tax on
// the GST ledgers.
std::string withLines(bool invoices, const char* side) {
    if (invoices) return " FROM invoice d JOIN line_item l ON l.doc_id = d.doc_id AND l.is_deleted = 0";
    return " FROM credit_debit_note d LEFT JOIN invoice r ON r.doc_id = " +
           InvoiceReference::idSql("d.company_id", "d.fy_id", "d.reference_no", std::string("'") + side + "'") +
           " LEFT JOIN line_item l ON l.doc_id = d.doc_id AND l.is_deleted = 0";
}

std::string headerColumns(bool invoices) {
    std::string columns = kHeader;
    columns.replace(columns.find("%CANCELLED%"), 11, invoices ? "d.is_cancelled" : "0");
    columns.replace(columns.find("%NAMED%"), 7,
                    invoices ? "NULL, NULL, NULL, NULL"
                             : "r.doc_date, r.payable_amount_paise, r.place_of_supply, r.party_gstin");
    return columns;
}

// One table's documents of the side, dated in the period.
std::string periodRows(bool invoices, const char* side) {
    const std::string counted =
        invoices ? "" : " AND (l.doc_id IS NOT NULL OR d.cgst_paise + d.sgst_paise + d.igst_paise + d.cess_paise <> 0)";
    return withLines(invoices, side) + periodTest(invoices, side) + counted;
}

// Invoices come in the order of their list index (company, year, type, date, id), so the read
// sorts none of their lines; the few notes are sorted.
const char* const kInOrder = " ORDER BY d.doc_date, d.doc_id";

std::string selection(bool invoices, const char* side) {
    return "SELECT " + headerColumns(invoices) + kLines + periodRows(invoices, side) + kInOrder;
}

// One document of the table with every line, read as `selection` reads it.
std::string oneDocument(bool invoices, const char* side) {
    return "SELECT " + headerColumns(invoices) + kLines + withLines(invoices, side) + " WHERE d.doc_id = ?1";
}

// How many lines a packed field of a totals row counts; a document with more is read with its lines.
constexpr int kFieldBits = 21;
constexpr std::int64_t kFieldLimit = std::int64_t{1} << kFieldBits;
// The categories a return asks whether every line shares, each counted in a field of its own.
const char* const kNilKinds[] = {"NIL", "EXEMPT", "NON_GST"};
enum TotalsColumn { lineCount = firstAfterHeader, taxedLines, nilLines, nilAmount, exemptAmount, nonGstAmount };

std::string placeholders(std::size_t first, std::size_t count) {
    std::string marks;
    for (std::size_t i = 0; i < count; ++i) marks += (i == 0 ? "?" : ", ?") + std::to_string(first + i);
    return marks;
}

// One row per document: its header, how many lines it has, how many of them are taxed above 0
// and how many are of each nil kind (packed in one sum). A line the checks would name, or one
// with something else than a number in an amount, adds a whole field to the taxed count instead,
// which marks its document for reading with its lines. The known rates and units are bound after
// the period's four arguments. Grouped in the order the rows come, so only the notes are sorted.
std::string totalsSelection(bool invoices, const char* side, const KnownLineValues& known) {
    const std::string plainLine =
        "l.gst_rate IN (" + placeholders(5, known.rates.size()) + ") AND l.unit IN (" +
        placeholders(5 + known.rates.size(), known.units.size()) +
        ") AND max(l.taxable_amount_paise, l.cgst_paise, l.sgst_paise, l.igst_paise, l.cess_paise) <= " +
        std::to_string(std::numeric_limits<std::int64_t>::max());
    std::string nilKind = "CASE l.gst_category";
    for (int kind = 0; kind < 3; ++kind) {
        nilKind += std::string(" WHEN '") + kNilKinds[kind] + "' THEN " +
                   std::to_string(std::int64_t{1} << (kind * kFieldBits));
    }
    nilKind += " ELSE 0 END";
    std::string nilAmounts;
    for (const char* kind : kNilKinds) {
        nilAmounts += std::string(", SUM(CASE l.gst_category WHEN '") + kind + "' THEN l.taxable_amount_paise ELSE 0 END)";
    }
    return "SELECT " + headerColumns(invoices) + ", COUNT(l.doc_id), SUM(CASE WHEN l.doc_id IS NULL THEN 0 WHEN " +
           plainLine + " THEN l.gst_rate <> 0 ELSE " + std::to_string(kFieldLimit) + " END), SUM(" + nilKind + ")" +
           nilAmounts + periodRows(invoices, side) + " GROUP BY d.doc_date, d.doc_id" + kInOrder;
}

std::optional<std::string> optionalText(const Statement& row, int column) {
    if (row.columnIsNull(column)) return std::nullopt;
    return row.columnText(column);
}

// Amounts are integers; a null counts as 0, a real number is truncated, and anything else (text
// in an amount column) stops the return rather than being read as 0.
std::int64_t amount(const Statement& row, int column) {
    if (row.columnIsNumber(column)) return row.columnInt(column);
    if (row.columnIsNull(column)) return 0;
    throw AppError("Document " + row.columnText(Column::docNumber) + " holds \"" + row.columnText(column) +
                   "\" where an amount belongs (" + row.columnName(column) + ")");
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
    doc.partyName = row.columnText(Column::partyName);
    doc.partyGstin = optionalText(row, Column::partyGstin);
    doc.taxableAmount = amount(row, Column::docTaxable);
    doc.payableAmount = amount(row, Column::docPayable);
    doc.cgstAmount = amount(row, Column::docCgst);
    doc.sgstAmount = amount(row, Column::docSgst);
    doc.igstAmount = amount(row, Column::docIgst);
    doc.cessAmount = amount(row, Column::docCess);
    doc.sign = doc.docType == loweringNote ? -1 : 1;
    if (!row.columnIsNull(Column::namedDate)) {
        doc.namedInvoice = ReturnDocument::NamedInvoice{amount(row, Column::namedDate), amount(row, Column::namedPayable),
                                                        optionalText(row, Column::namedPlace),
                                                        optionalText(row, Column::namedGstin)};
    }
    return doc;
}

ReturnDocumentLine line(const Statement& row) {
    ReturnDocumentLine out;
    out.hsn = optionalText(row, LineColumn::hsn);
    out.quantity = row.columnText(LineColumn::quantity);
    out.unit = row.columnText(LineColumn::unit);
    out.taxable = amount(row, LineColumn::lineTaxable);
    out.cgst = amount(row, LineColumn::lineCgst);
    out.sgst = amount(row, LineColumn::lineSgst);
    out.igst = amount(row, LineColumn::lineIgst);
    out.cess = amount(row, LineColumn::lineCess);
    out.gstRate = amount(row, LineColumn::gstRate);
    out.gstCategory = optionalText(row, LineColumn::gstCategory);
    return out;
}

Json periodArguments(const ReturnPeriod& period) {
    return Json::array({period.companyId, period.fyId, period.fromMs, period.toMs});
}

// The documents of a period in order of date and id: the notes (few) are held while the
// invoices stream past, each note handed on just before the first invoice that follows it.
class MergedVisit {
public:
    MergedVisit(std::vector<ReturnDocument> notes, const ReturnDocumentQuery::Visit& visit)
        : notes_(std::move(notes)), visit_(visit) {}

    void invoice(ReturnDocument&& doc) {
        while (next_ < notes_.size() && before(notes_[next_], doc)) visit_(std::move(notes_[next_++]));
        visit_(std::move(doc));
    }
    void finish() {
        while (next_ < notes_.size()) visit_(std::move(notes_[next_++]));
    }

private:
    std::vector<ReturnDocument> notes_;
    std::size_t next_ = 0;
    const ReturnDocumentQuery::Visit& visit_;

    static bool before(const ReturnDocument& a, const ReturnDocument& b) {
        return a.docDate != b.docDate ? a.docDate < b.docDate : a.docId < b.docId;
    }
};

// One table's documents, each with every line. Rows come ordered by document, so a document's
// lines follow one another.
void readWithLines(DbSession& session, const std::string& sql, const Json& args, const char* loweringNote,
                   const ReturnDocumentQuery::Visit& visit) {
    std::optional<ReturnDocument> doc;
    // A document's lines gather here first, so that its own list is allocated once at its size.
    std::vector<ReturnDocumentLine> lines;
    const auto handOn = [&] {
        doc->lines.reserve(lines.size());
        for (ReturnDocumentLine& each : lines) doc->addLine(std::move(each));
        lines.clear();
        visit(std::move(*doc));
    };
    session.eachRow(sql, args, [&](const Statement& row) {
        if (!doc || doc->docId != row.columnView(Column::docId)) {
            if (doc) handOn();
            doc = header(row, loweringNote);
        }
        if (!row.columnIsNull(LineColumn::quantity)) lines.push_back(line(row));
    });
    if (doc) handOn();
}

// A totals row's counts put on its document; false when the document must be read with its lines.
bool takeCounts(const Statement& row, ReturnDocument& doc) {
    const std::int64_t lines = amount(row, TotalsColumn::lineCount);
    const std::int64_t taxed = amount(row, TotalsColumn::taxedLines);
    if (lines >= kFieldLimit || taxed >= kFieldLimit) return false;
    doc.lineCount = lines;
    doc.taxedLineCount = taxed;
    const std::int64_t nil = amount(row, TotalsColumn::nilLines);
    for (int kind = 0; kind < 3; ++kind) doc.outsideLineCount += (nil >> (kind * kFieldBits)) & (kFieldLimit - 1);
    doc.nilAmount = amount(row, TotalsColumn::nilAmount);
    doc.exemptAmount = amount(row, TotalsColumn::exemptAmount);
    doc.nonGstAmount = amount(row, TotalsColumn::nonGstAmount);
    return true;
}

// One table's documents as totals rows, handed on in order. The connection runs one statement at
// a time, so once a document must be read with its lines, it and every one after it wait until
// the pass is over; on a book whose lines are all known none waits.
void readTotalsOf(DbSession& session, bool invoices, const SideTables& tables, const Json& args,
                  const KnownLineValues& known, const ReturnDocumentQuery::Visit& visit) {
    std::vector<ReturnDocument> held;
    std::vector<std::size_t> toRead;
    session.eachRow(totalsSelection(invoices, tables.side, known), args, [&](const Statement& row) {
        ReturnDocument doc = header(row, tables.loweringNote);
        if (!takeCounts(row, doc)) toRead.push_back(held.size());
        if (toRead.empty()) {
            visit(std::move(doc));
        } else {
            held.push_back(std::move(doc));
        }
    });
    for (const std::size_t at : toRead) {
        readWithLines(session, oneDocument(invoices, tables.side), Json::array({held[at].docId}), tables.loweringNote,
                      [&](ReturnDocument&& doc) { held[at] = std::move(doc); });
    }
    for (ReturnDocument& doc : held) visit(std::move(doc));
}

std::vector<ReturnDocument> collected(const std::function<void(const ReturnDocumentQuery::Visit&)>& read) {
    std::vector<ReturnDocument> docs;
    read([&docs](ReturnDocument&& doc) { docs.push_back(std::move(doc)); });
    return docs;
}

// A side's documents in order of date and id, from `readTable` called for the notes and then for
// the invoices: the notes (few) are held, the invoices stream past.
void notesAmongInvoices(const std::function<void(bool invoices, const ReturnDocumentQuery::Visit&)>& readTable,
                        const ReturnDocumentQuery::Visit& visit) {
    MergedVisit merged(collected([&](const ReturnDocumentQuery::Visit& take) { readTable(false, take); }), visit);
    readTable(true, [&merged](ReturnDocument&& doc) { merged.invoice(std::move(doc)); });
    merged.finish();
}

}  // namespace

std::int64_t ReturnDocumentQuery::countAtMost(DbSession& session, const ReturnPeriod& period, Side side) {
    const SideTables tables = tablesOf(side);
    const auto row = session.queryOne("SELECT (SELECT COUNT(*) FROM invoice d" + periodTest(true, tables.side) +
                                          ") + (SELECT COUNT(*) FROM credit_debit_note d" +
                                          periodTest(false, tables.side) + ") AS documents",
                                      periodArguments(period));
    return row->at("documents").get<std::int64_t>();
}

ReturnDocumentQuery::Issued ReturnDocumentQuery::countIssuedSales(DbSession& session, const ReturnPeriod& period) {
    const SideTables tables = tablesOf(Side::Sales);
    // Each table is walked once and split by its own column: the period's index holds neither
    // column, so every count is a visit of each row the period holds.
    const auto row = session.queryOne(
        "SELECT * FROM (SELECT COUNT(*) - COALESCE(SUM(d.is_cancelled <> 0), 0) AS invoices, "
        "COALESCE(SUM(d.is_cancelled <> 0), 0) AS cancelled FROM invoice d" + periodTest(true, tables.side) +
            "), (SELECT COALESCE(SUM(d.doc_type = 'CREDIT_NOTE'), 0) AS credit, COALESCE(SUM(d.doc_type = 'DEBIT_NOTE'), 0) "
            "AS debit FROM credit_debit_note d" + periodTest(false, tables.side) + ")",
        periodArguments(period));
    return {row->at("invoices").get<std::int64_t>(), row->at("cancelled").get<std::int64_t>(),
            row->at("credit").get<std::int64_t>(), row->at("debit").get<std::int64_t>()};
}

void ReturnDocumentQuery::read(DbSession& session, const ReturnPeriod& period, Side side, const Visit& visit) {
    const SideTables tables = tablesOf(side);
    const Json args = periodArguments(period);
    notesAmongInvoices(
        [&](bool invoices, const Visit& take) {
            readWithLines(session, selection(invoices, tables.side), args, tables.loweringNote, take);
        },
        visit);
}

void ReturnDocumentQuery::readTotals(DbSession& session, const ReturnPeriod& period, Side side,
                                     const KnownLineValues& known, const Visit& visit) {
    const SideTables tables = tablesOf(side);
    Json args = periodArguments(period);
    for (const std::int64_t rate : known.rates) args.push_back(rate);
    for (const std::string& unit : known.units) args.push_back(unit);
    notesAmongInvoices(
        [&](bool invoices, const Visit& take) { readTotalsOf(session, invoices, tables, args, known, take); }, visit);
}

}  // namespace qv
