#include "db/returns/LateCreditNotes.h"

#include "db/SummarySchema.h"
#include "db/returns/TaxMonthTotals.h"
#include "db/years/InvoiceReference.h"

#include <string>

namespace qv {

namespace {

const char* const kLateNoteHeads[] = {"igst", "cgst", "sgst", "cess"};

// The first local day on which a credit note on an invoice dated `invoiceDate` lowers no tax, as
// `CreditNoteTimeLimit::closesAt` has it: 1 December after the end of the invoice's financial
// year. Three months before the invoice's month lies in the calendar year that year starts in.
std::string closingDay(const std::string& invoiceDate) {
    return "date(" + invoiceDate + " / 1000.0, 'unixepoch', 'localtime', 'start of month', '-3 months',"
           " 'start of year', '+1 year', '+11 months')";
}

// Writes the posted credit notes on sales among those given (`row` is NEW, or `d` of the notes
// `from` lists under the conditions `among`) that were issued on or after their invoice's closing
// day. A note naming no invoice is judged on time, as the returns judge it. The types are tested
// with a unary plus so that notes judged again for one invoice are found by the reference index,
// never by a walk over every credit note of the company that the types' index would give.
std::string judge(const std::string& row, const std::string& from, const std::string& among) {
    std::string figures;
    for (const char* head : kLateNoteHeads) figures += ", IFNULL(" + row + "." + head + "_paise, 0)";
    return "INSERT INTO gst_late_credit_note (doc_id, company_id, fy_id, month, place_of_supply, igst, cgst, sgst,"
           " cess) SELECT " + row + ".doc_id, " + row + ".company_id, " + row + ".fy_id, " +
           TaxMonthTotals::monthKeySql(row + ".doc_date") + ", " + row + ".place_of_supply" + figures + " FROM " +
           from + "invoice r WHERE r.doc_id = " +
           InvoiceReference::idSql(row + ".company_id", row + ".fy_id", row + ".reference_no", "'SALE'") + " AND " +
           row + ".is_deleted = 0 AND " + row + ".status = 'POSTED' AND +" + row + ".base_doc_type = 'SALE' AND +" +
           row + ".doc_type = 'CREDIT_NOTE' AND " + SummarySchema::dayKeyOf(row + ".doc_date") +
           " >= " + closingDay("r.doc_date") + among + ";";
}

// The notes (`d`) that may name `invoice` (NEW or OLD): by its id, or by its number in its year.
std::string naming(const std::string& invoice) {
    return "d.company_id = " + invoice + ".company_id AND d.reference_no IN (" + invoice + ".doc_id, " + invoice +
           ".doc_number) AND (d.reference_no = " + invoice + ".doc_id OR d.fy_id = " + invoice + ".fy_id)";
}

// The notes that may name `invoice` judged again against the invoices as they now stand.
std::string judgeNotesNaming(const std::string& invoice) {
    return "DELETE FROM gst_late_credit_note WHERE doc_id IN (SELECT d.doc_id FROM credit_debit_note d WHERE " +
           naming(invoice) + ");" + judge("d", "credit_debit_note d, ", " AND " + naming(invoice));
}

// A late note's tax (`row` is NEW or OLD of the table) given back to its month with `sign`.
std::string giveBack(const std::string& row, const std::string& sign) {
    std::string columns;
    std::string values;
    std::string sums;
    for (const char* head : kLateNoteHeads) {
        const std::string column = std::string("out_") + head;
        columns += ", " + column;
        values += ", " + sign + " * " + row + "." + head;
        sums += std::string(sums.empty() ? "" : ", ") + column + " = " + column + " + excluded." + column;
    }
    return "INSERT INTO gst_month_total (company_id, fy_id, month" + columns + ") VALUES (" + row + ".company_id, " +
           row + ".fy_id, " + row + ".month" + values + ") ON CONFLICT (company_id, fy_id, month) DO UPDATE SET " +
           sums + ";";
}

const char* const kLateNoteTriggers[] = {
    "gst_late_note_insert",    "gst_late_note_delete",    "gst_late_note_update", "gst_late_invoice_insert",
    "gst_late_invoice_delete", "gst_late_invoice_update", "gst_late_given_back",  "gst_late_taken_again"};

// Only a change to what names an invoice, or to its date, can change which notes are late.
const char* const kInvoiceChanged =
    "UPDATE OF company_id, fy_id, doc_id, doc_type, doc_number, doc_date ON invoice WHEN"
    " OLD.company_id IS NOT NEW.company_id OR OLD.fy_id IS NOT NEW.fy_id OR OLD.doc_id IS NOT NEW.doc_id OR"
    " OLD.doc_type IS NOT NEW.doc_type OR OLD.doc_number IS NOT NEW.doc_number OR OLD.doc_date IS NOT NEW.doc_date";

}  // namespace

SummarySchema LateCreditNotes::schema() {
    SummarySchema schema;
    schema.tables = {
        "CREATE TABLE gst_late_credit_note (\n  doc_id TEXT PRIMARY KEY NOT NULL,\n  company_id TEXT NOT NULL,\n"
        "  fy_id TEXT NOT NULL,\n  month TEXT NOT NULL,\n  place_of_supply TEXT,\n  igst INTEGER NOT NULL,\n"
        "  cgst INTEGER NOT NULL,\n  sgst INTEGER NOT NULL,\n  cess INTEGER NOT NULL\n) WITHOUT ROWID"};
    const std::string forgetNote = "DELETE FROM gst_late_credit_note WHERE doc_id = OLD.doc_id;";
    schema.triggers = {
        SummarySchema::afterTrigger(kLateNoteTriggers[0], "INSERT ON credit_debit_note", judge("NEW", "", "")),
        SummarySchema::afterTrigger(kLateNoteTriggers[1], "DELETE ON credit_debit_note", forgetNote),
        SummarySchema::afterTrigger(kLateNoteTriggers[2],
                                    "UPDATE OF company_id, fy_id, doc_id, doc_type, base_doc_type, reference_no,"
                                    " doc_date, status, is_deleted, place_of_supply, igst_paise, cgst_paise, sgst_paise,"
                                    " cess_paise ON credit_debit_note",
                                    forgetNote + judge("NEW", "", "")),
        SummarySchema::afterTrigger(kLateNoteTriggers[3], "INSERT ON invoice", judgeNotesNaming("NEW")),
        SummarySchema::afterTrigger(kLateNoteTriggers[4], "DELETE ON invoice", judgeNotesNaming("OLD")),
        SummarySchema::afterTrigger(kLateNoteTriggers[5], kInvoiceChanged, judgeNotesNaming("OLD") + judgeNotesNaming("NEW")),
        SummarySchema::afterTrigger(kLateNoteTriggers[6], "INSERT ON gst_late_credit_note", giveBack("NEW", "1")),
        SummarySchema::afterTrigger(kLateNoteTriggers[7], "DELETE ON gst_late_credit_note", giveBack("OLD", "-1")),
    };
    schema.clear = {"DELETE FROM gst_late_credit_note"};
    schema.fill = {judge("d", "credit_debit_note d, ", "")};
    for (const char* trigger : kLateNoteTriggers) schema.objects.push_back({"TRIGGER", trigger});
    schema.objects.push_back({"TABLE", "gst_late_credit_note"});
    return schema;
}

}  // namespace qv
