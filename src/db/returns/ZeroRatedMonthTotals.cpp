#include "db/returns/ZeroRatedMonthTotals.h"

#include "db/Statement.h"

namespace qv {

namespace {

const char* const kExportHeads[] = {"igst", "cgst", "sgst", "cess"};

// The month key `TaxMonthTotals` files the same document under, so that the two read alike.
std::string exportMonthKey(const std::string& dateColumn) {
    return "IFNULL(strftime('%Y-%m', " + dateColumn + " / 1000.0, 'unixepoch', 'localtime'), '')";
}

// How a document of `table` (`row` is NEW, OLD or a table alias) counts on the output side: a
// sale unless it was cancelled, a note on a sale lowering (credit) or raising (debit) it.
std::string exportSign(const std::string& table, const std::string& row) {
    if (table == "invoice") return "IFNULL(" + row + ".doc_type = 'SALE' AND IFNULL(" + row + ".is_cancelled, 0) <> 1, 0)";
    return "IFNULL(" + row + ".base_doc_type = 'SALE', 0) * (CASE " + row +
           ".doc_type WHEN 'CREDIT_NOTE' THEN -1 ELSE 1 END)";
}

std::string suppliedAbroad(const std::string& row) { return row + ".place_of_supply = '96'"; }

// The exports a return reads.
std::string countedExport(const std::string& table, const std::string& row) {
    return row + ".is_deleted = 0 AND " + row + ".status = 'POSTED' AND " + suppliedAbroad(row) + " AND " +
           exportSign(table, row) + " <> 0";
}

std::string exportFigures(const std::string& table, const std::string& row, const std::string& sign, bool sum) {
    std::string list = row + ".company_id, " + row + ".fy_id, " + exportMonthKey(row + ".doc_date");
    for (const char* head : kExportHeads) {
        const std::string term = exportSign(table, row) + " * IFNULL(" + row + "." + head + "_paise, 0)";
        list += ", " + sign + " * " + (sum ? "SUM(" + term + ")" : term);
    }
    return list;
}

std::string insertExports() {
    std::string list = "INSERT INTO gst_month_zero_rated (company_id, fy_id, month";
    for (const char* head : kExportHeads) list += std::string(", out_") + head;
    return list + ") SELECT ";
}

std::string addToExportTotals() {
    std::string set = " ON CONFLICT (company_id, fy_id, month) DO UPDATE SET ";
    for (const char* head : kExportHeads) {
        const std::string column = std::string("out_") + head;
        set += (column == "out_igst" ? "" : ", ") + column + " = " + column + " + excluded." + column;
    }
    return set + ";";
}

// One document (`row` is NEW or OLD) countedExport with `sign` in its month.
std::string exportChange(const std::string& table, const std::string& row, const std::string& sign) {
    return insertExports() + exportFigures(table, row, sign, false) + " WHERE " + countedExport(table, row) + addToExportTotals();
}

void exportTriggersOn(const std::string& table, const std::string& prefix, std::vector<std::string>& into) {
    const std::string updated =
        "UPDATE OF company_id, fy_id, doc_type, doc_date, status, is_deleted, place_of_supply, igst_paise, cgst_paise,"
        " sgst_paise, cess_paise" + std::string(table == "invoice" ? ", is_cancelled" : ", base_doc_type") + " ON " +
        table;
    into.push_back(SummarySchema::afterTrigger(prefix + "_insert", "INSERT ON " + table, exportChange(table, "NEW", "1")));
    into.push_back(SummarySchema::afterTrigger(prefix + "_delete", "DELETE ON " + table, exportChange(table, "OLD", "-1")));
    into.push_back(SummarySchema::afterTrigger(
        prefix + "_update", updated, exportChange(table, "OLD", "-1") + exportChange(table, "NEW", "1")));
}

// A credit note issued too late to lower tax (`row` is NEW or OLD of `gst_late_credit_note`) gives
// its tax back to its month with `sign` when it is on an export, as it does to the month's whole
// output tax: otherwise a later month would read the export's tax as lowered while the month's
// tax is not, and the other supplies as raised by as much.
std::string lateNoteGivenBack(const std::string& row, const std::string& sign) {
    std::string figures = row + ".company_id, " + row + ".fy_id, " + row + ".month";
    for (const char* head : kExportHeads) figures += ", " + sign + " * " + row + "." + head;
    return insertExports() + figures + " WHERE " + suppliedAbroad(row) + addToExportTotals();
}

std::string fillExportsFrom(const std::string& table) {
    return insertExports() + exportFigures(table, "d", "1", true) + " FROM " + table + " d WHERE " + countedExport(table, "d") +
           " GROUP BY 1, 2, 3" + addToExportTotals();
}

}  // namespace

SummarySchema ZeroRatedMonthTotals::schema() {
    SummarySchema schema;
    std::string table = "CREATE TABLE gst_month_zero_rated (\n  company_id TEXT NOT NULL,\n  fy_id TEXT NOT NULL,\n"
                        "  month TEXT NOT NULL,\n";
    for (const char* head : kExportHeads) table += std::string("  out_") + head + " INTEGER NOT NULL DEFAULT 0,\n";
    schema.tables = {table + "  PRIMARY KEY (company_id, fy_id, month)\n) WITHOUT ROWID"};
    exportTriggersOn("invoice", "gst_zero_rated_invoice", schema.triggers);
    exportTriggersOn("credit_debit_note", "gst_zero_rated_note", schema.triggers);
    // The late notes are judged, cleared and filled with the month totals, before these.
    schema.triggers.push_back(SummarySchema::afterTrigger("gst_zero_rated_late_given_back",
                                                          "INSERT ON gst_late_credit_note", lateNoteGivenBack("NEW", "1")));
    schema.triggers.push_back(SummarySchema::afterTrigger("gst_zero_rated_late_taken_again",
                                                          "DELETE ON gst_late_credit_note", lateNoteGivenBack("OLD", "-1")));
    schema.clear = {"DELETE FROM gst_month_zero_rated"};
    schema.fill = {fillExportsFrom("invoice"), fillExportsFrom("credit_debit_note")};
    for (const char* prefix : {"gst_zero_rated_invoice", "gst_zero_rated_note"}) {
        for (const char* event : {"_insert", "_delete", "_update"}) {
            schema.objects.push_back({"TRIGGER", std::string(prefix) + event});
        }
    }
    schema.objects.push_back({"TRIGGER", "gst_zero_rated_late_given_back"});
    schema.objects.push_back({"TRIGGER", "gst_zero_rated_late_taken_again"});
    schema.objects.push_back({"TABLE", "gst_month_zero_rated"});
    return schema;
}

std::vector<ZeroRatedMonthTotal> ZeroRatedMonthTotals::before(DbSession& session, const std::string& companyId,
                                                              const std::string& month) {
    std::string sums = "month";
    for (const char* head : kExportHeads) sums += std::string(", SUM(out_") + head + ")";
    std::vector<ZeroRatedMonthTotal> months;
    session.eachRow("SELECT " + sums + " FROM gst_month_zero_rated WHERE company_id = ?1 AND month < ?2 AND"
                    " month <> '' GROUP BY month ORDER BY month",
                    Json::array({companyId, month}), [&](const Statement& row) {
                        ZeroRatedMonthTotal total;
                        total.month = row.columnText(0);
                        for (int head = 0; head < 4; ++head) total.output[head] = row.columnInt(1 + head);
                        months.push_back(std::move(total));
                    });
    return months;
}

}  // namespace qv
