#include "db/returns/TaxMonthTotals.h"

#include "base/LocalTime.h"
#include "db/Statement.h"
#include "db/returns/LateCreditNotes.h"

#include <cstdio>

namespace qv {

namespace {

const char* const kHeads[] = {"igst", "cgst", "sgst", "cess"};

// How a document (`row` is NEW, OLD or a table alias) counts on each side: 1, -1 or 0.
struct Sides {
    std::string output;
    std::string input;
    std::string live;  // the documents a return reads
};

// A sale counts unless it was cancelled; a purchase counts even then, as GSTR-2 lists it.
Sides invoiceSides(const std::string& row) {
    return {"IFNULL(" + row + ".doc_type = 'SALE' AND IFNULL(" + row + ".is_cancelled, 0) <> 1, 0)",
            "IFNULL(" + row + ".doc_type = 'PURCHASE', 0)",
            row + ".is_deleted = 0 AND " + row + ".status = 'POSTED'"};
}

// On sales a credit note lowers the tax, on purchases a debit note (a return) lowers the credit.
Sides noteSides(const std::string& row) {
    return {"IFNULL(" + row + ".base_doc_type = 'SALE', 0) * (CASE " + row + ".doc_type WHEN 'CREDIT_NOTE' THEN -1 ELSE 1 END)",
            "IFNULL(" + row + ".base_doc_type = 'PURCHASE', 0) * (CASE " + row + ".doc_type WHEN 'DEBIT_NOTE' THEN -1 ELSE 1 END)",
            row + ".is_deleted = 0 AND " + row + ".status = 'POSTED'"};
}

std::string columns() {
    std::string list = "company_id, fy_id, month";
    for (const char* side : {"out", "in"}) {
        for (const char* head : kHeads) list += std::string(", ") + side + "_" + head;
    }
    return list;
}

// The selected figures of `row`'s documents, each multiplied by `sign` (and summed when `sum`).
std::string figures(const std::string& row, const Sides& sides, const std::string& sign, bool sum) {
    std::string list = row + ".company_id, " + row + ".fy_id, " + TaxMonthTotals::monthKeySql(row + ".doc_date");
    for (const std::string* factor : {&sides.output, &sides.input}) {
        for (const char* head : kHeads) {
            const std::string term = *factor + " * IFNULL(" + row + "." + head + "_paise, 0)";
            list += ", " + sign + " * " + (sum ? "SUM(" + term + ")" : term);
        }
    }
    return list;
}

std::string addToTotals() {
    std::string set = " ON CONFLICT (company_id, fy_id, month) DO UPDATE SET ";
    bool first = true;
    for (const char* side : {"out", "in"}) {
        for (const char* head : kHeads) {
            const std::string column = std::string(side) + "_" + head;
            set += (first ? "" : ", ") + column + " = " + column + " + excluded." + column;
            first = false;
        }
    }
    return set + ";";
}

// One document (`row` is NEW or OLD) counted with `sign` in its month.
std::string documentChange(const std::string& row, const Sides& sides, const std::string& sign) {
    return "INSERT INTO gst_month_total (" + columns() + ") SELECT " + figures(row, sides, sign, false) + " WHERE " +
           sides.live + addToTotals();
}

void triggersOn(const std::string& table, const std::string& prefix, const Sides& oldSides, const Sides& newSides,
                std::vector<std::string>& into) {
    const std::string updated =
        "UPDATE OF company_id, fy_id, doc_type, doc_date, status, is_deleted, igst_paise, cgst_paise, sgst_paise,"
        " cess_paise" + std::string(table == "invoice" ? ", is_cancelled" : ", base_doc_type") + " ON " + table;
    into.push_back(SummarySchema::afterTrigger(prefix + "_insert", "INSERT ON " + table, documentChange("NEW", newSides, "1")));
    into.push_back(SummarySchema::afterTrigger(prefix + "_delete", "DELETE ON " + table, documentChange("OLD", oldSides, "-1")));
    into.push_back(SummarySchema::afterTrigger(prefix + "_update", updated,
                                               documentChange("OLD", oldSides, "-1") + documentChange("NEW", newSides, "1")));
}

std::string fillFrom(const std::string& table, const Sides& sides) {
    return "INSERT INTO gst_month_total (" + columns() + ") SELECT " + figures("d", sides, "1", true) + " FROM " +
           table + " d WHERE " + sides.live + " GROUP BY 1, 2, 3" + addToTotals();
}

}  // namespace

SummarySchema TaxMonthTotals::schema() {
    SummarySchema schema;
    std::string table = "CREATE TABLE gst_month_total (\n  company_id TEXT NOT NULL,\n  fy_id TEXT NOT NULL,\n"
                        "  month TEXT NOT NULL,\n";
    for (const char* side : {"out", "in"}) {
        for (const char* head : kHeads) table += std::string("  ") + side + "_" + head + " INTEGER NOT NULL DEFAULT 0,\n";
    }
    // Keyed by month within the company, so that the months before a return's period are one
    // range of the key whatever years they fall in.
    schema.tables = {table + "  PRIMARY KEY (company_id, month, fy_id)\n) WITHOUT ROWID"};
    triggersOn("invoice", "gst_month_invoice", invoiceSides("OLD"), invoiceSides("NEW"), schema.triggers);
    triggersOn("credit_debit_note", "gst_month_note", noteSides("OLD"), noteSides("NEW"), schema.triggers);
    for (const char* prefix : {"gst_month_invoice", "gst_month_note"}) {
        for (const char* event : {"_insert", "_delete", "_update"}) {
            schema.objects.push_back({"TRIGGER", std::string(prefix) + event});
        }
    }
    schema.objects.push_back({"TABLE", "gst_month_total"});
    // The late notes' rows give their tax back to this table: they are emptied before it, and
    // filled after it has counted every note.
    const SummarySchema late = LateCreditNotes::schema();
    schema.tables.insert(schema.tables.end(), late.tables.begin(), late.tables.end());
    schema.triggers.insert(schema.triggers.end(), late.triggers.begin(), late.triggers.end());
    schema.clear = late.clear;
    schema.clear.push_back("DELETE FROM gst_month_total");
    schema.fill = {fillFrom("invoice", invoiceSides("d")), fillFrom("credit_debit_note", noteSides("d"))};
    schema.fill.insert(schema.fill.end(), late.fill.begin(), late.fill.end());
    schema.objects.insert(schema.objects.end(), late.objects.begin(), late.objects.end());
    return schema;
}

std::string TaxMonthTotals::monthKeySql(const std::string& dateColumn) {
    return "IFNULL(strftime('%Y-%m', " + dateColumn + " / 1000.0, 'unixepoch', 'localtime'), '')";
}

std::string TaxMonthTotals::monthOf(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    // Room for any two ints the fields may hold, so no year is ever cut short.
    char text[2 * 11 + 2];
    std::snprintf(text, sizeof text, "%04d-%02d", fields.tm_year + 1900, fields.tm_mon + 1);
    return text;
}

std::vector<TaxMonthTotal> TaxMonthTotals::before(DbSession& session, const std::string& companyId,
                                                  const std::string& month) {
    std::string sums = "month";
    for (const char* side : {"out", "in"}) {
        for (const char* head : kHeads) sums += std::string(", SUM(") + side + "_" + head + ")";
    }
    std::vector<TaxMonthTotal> months;
    session.eachRow("SELECT " + sums + " FROM gst_month_total WHERE company_id = ?1 AND month < ?2 AND month <> ''"
                    " GROUP BY month ORDER BY month",
                    Json::array({companyId, month}), [&](const Statement& row) {
                        TaxMonthTotal total;
                        total.month = row.columnText(0);
                        for (int head = 0; head < 4; ++head) {
                            total.output[head] = row.columnInt(1 + head);
                            total.input[head] = row.columnInt(5 + head);
                        }
                        months.push_back(std::move(total));
                    });
    return months;
}

}  // namespace qv
