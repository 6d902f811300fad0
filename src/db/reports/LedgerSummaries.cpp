#include "db/reports/LedgerSummaries.h"

#include "db/Database.h"
#include "db/DocumentSearchIndex.h"
#include "db/LocalIndexes.h"
#include "db/ledger/InvoiceSettlements.h"
#include "db/partybooks/PartyLedgerEntries.h"
#include "db/reports/PartyYearTotals.h"
#include "db/returns/TaxMonthTotals.h"
#include "db/returns/ZeroRatedMonthTotals.h"
#include "db/SummarySchema.h"
#include "db/Txn.h"

#include <string>
#include <vector>

namespace qv {

namespace {

// Raised whenever a table or trigger below changes shape: a file built by an older layout then
// gets its summaries dropped and built again at the next open.
constexpr int kLedgerSummariesLayout = 11;

const char* const kSummaryTables[] = {
    R"(CREATE TABLE ledger_balance (
  account_id TEXT NOT NULL,
  party_account_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  debit_paise INTEGER NOT NULL DEFAULT 0,
  credit_paise INTEGER NOT NULL DEFAULT 0,
  legs INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, party_account_id, fy_id, company_id)
) WITHOUT ROWID)",
    "CREATE INDEX idx_ledger_balance_party ON ledger_balance(party_account_id, fy_id, company_id)",
    "CREATE INDEX idx_ledger_balance_company ON ledger_balance(company_id, account_id)",
    R"(CREATE TABLE invoice_day_total (
  company_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  doc_type TEXT NOT NULL,
  day TEXT NOT NULL,
  total_paise INTEGER NOT NULL DEFAULT 0,
  invoices INTEGER NOT NULL DEFAULT 0,
  first_date INTEGER NOT NULL,
  last_date INTEGER NOT NULL,
  PRIMARY KEY (company_id, fy_id, doc_type, day)
) WITHOUT ROWID)",
};

const char* const kSummaryNames[][2] = {
    {"TRIGGER", "ledger_leg_insert"},       {"TRIGGER", "ledger_leg_delete"},
    {"TRIGGER", "ledger_leg_update"},       {"TRIGGER", "ledger_voucher_insert"},
    {"TRIGGER", "ledger_voucher_delete"},   {"TRIGGER", "ledger_voucher_update"},
    {"TRIGGER", "invoice_day_insert"},      {"TRIGGER", "invoice_day_delete"},
    {"TRIGGER", "invoice_day_update"},      {"TABLE", "ledger_balance"},
    {"TABLE", "invoice_day_total"},
};

const char* const kAddToLedger =
    " ON CONFLICT (account_id, party_account_id, fy_id, company_id) DO UPDATE SET"
    " debit_paise = debit_paise + excluded.debit_paise, credit_paise = credit_paise + excluded.credit_paise,"
    " legs = legs + excluded.legs;";

// One leg (`row` is NEW or OLD) counted with `sign`, when it is live and its voucher exists and is
// live: a leg marked deleted (a deletion a pull brought) counts for nothing.
std::string legChange(const std::string& row, const std::string& sign) {
    return "INSERT INTO ledger_balance (account_id, party_account_id, fy_id, company_id, debit_paise,"
           " credit_paise, legs) SELECT " + row + ".account_id, IFNULL(" + row + ".party_account_id, ''),"
           " t.fy_id, t.company_id, " + sign + " * IFNULL(" + row + ".debit_paise, 0), " + sign + " * IFNULL(" +
           row + ".credit_paise, 0), " + sign + " FROM transactions t WHERE t.transaction_id = " + row +
           ".transaction_id AND t.is_deleted = 0 AND " + row + ".is_deleted = 0" + kAddToLedger;
}

// Every leg of one voucher (`row` is NEW or OLD) counted with `sign`, when the voucher is live.
std::string voucherChange(const std::string& row, const std::string& sign) {
    return "INSERT INTO ledger_balance (account_id, party_account_id, fy_id, company_id, debit_paise,"
           " credit_paise, legs) SELECT l.account_id, IFNULL(l.party_account_id, ''), " + row + ".fy_id, " + row +
           ".company_id, " + sign + " * SUM(IFNULL(l.debit_paise, 0)), " + sign +
           " * SUM(IFNULL(l.credit_paise, 0)), " + sign + " * COUNT(*) FROM transaction_line l"
           " WHERE l.transaction_id = " + row + ".transaction_id AND " + row + ".is_deleted = 0 AND l.is_deleted = 0"
           " GROUP BY l.account_id, IFNULL(l.party_account_id, '')" + kAddToLedger;
}

// One invoice (`row` is NEW or OLD) counted with `sign` in its day, when it is not deleted.
std::string invoiceChange(const std::string& row, const std::string& sign) {
    return "INSERT INTO invoice_day_total (company_id, fy_id, doc_type, day, total_paise, invoices, first_date,"
           " last_date) SELECT " + row + ".company_id, " + row + ".fy_id, IFNULL(" + row + ".doc_type, ''), " +
           SummarySchema::dayKeyOf(row + ".doc_date") + ", " + sign + " * " + row + ".payable_amount_paise, " +
           sign + ", " + row + ".doc_date, " + row + ".doc_date WHERE " + row + ".is_deleted = 0"
           " ON CONFLICT (company_id, fy_id, doc_type, day) DO UPDATE SET"
           " total_paise = total_paise + excluded.total_paise, invoices = invoices + excluded.invoices,"
           " first_date = MIN(first_date, excluded.first_date), last_date = MAX(last_date, excluded.last_date);";
}

std::vector<std::string> triggers() {
    return {
        SummarySchema::afterTrigger("ledger_leg_insert", "INSERT ON transaction_line", legChange("NEW", "1")),
        SummarySchema::afterTrigger("ledger_leg_delete", "DELETE ON transaction_line", legChange("OLD", "-1")),
        SummarySchema::afterTrigger("ledger_leg_update",
                "UPDATE OF transaction_id, account_id, party_account_id, debit_paise, credit_paise, is_deleted"
                " ON transaction_line",
                legChange("OLD", "-1") + legChange("NEW", "1")),
        SummarySchema::afterTrigger("ledger_voucher_insert", "INSERT ON transactions", voucherChange("NEW", "1")),
        SummarySchema::afterTrigger("ledger_voucher_delete", "DELETE ON transactions", voucherChange("OLD", "-1")),
        SummarySchema::afterTrigger("ledger_voucher_update", "UPDATE OF transaction_id, company_id, fy_id, is_deleted ON transactions",
                voucherChange("OLD", "-1") + voucherChange("NEW", "1")),
        SummarySchema::afterTrigger("invoice_day_insert", "INSERT ON invoice", invoiceChange("NEW", "1")),
        SummarySchema::afterTrigger("invoice_day_delete", "DELETE ON invoice", invoiceChange("OLD", "-1")),
        SummarySchema::afterTrigger("invoice_day_update",
                "UPDATE OF company_id, fy_id, doc_type, doc_date, payable_amount_paise, is_deleted ON invoice",
                invoiceChange("OLD", "-1") + invoiceChange("NEW", "1")),
    };
}

// The summaries built on the ledger's: their triggers hang off the legs, the ledger totals and the
// accounts, so they are filled by them or after them.
// The documents' search indexes and the returns' monthly tax ride along: kept by triggers and
// filled with the rest.
std::vector<SummarySchema> dependentSchemas() {
    return {InvoiceSettlements::schema(), PartyYearTotals::schema(), PartyLedgerEntries::schema(),
            DocumentSearchIndex::schema(), TaxMonthTotals::schema(), ZeroRatedMonthTotals::schema()};
}

void fill(Txn& txn) {
    const std::vector<SummarySchema> dependents = dependentSchemas();
    txn.execute("DELETE FROM ledger_balance");
    txn.execute("DELETE FROM invoice_day_total");
    for (const SummarySchema& schema : dependents) {
        for (const std::string& sql : schema.clear) txn.execute(sql);
    }
    txn.execute(
        "INSERT INTO ledger_balance (account_id, party_account_id, fy_id, company_id, debit_paise, credit_paise,"
        " legs) SELECT l.account_id, IFNULL(l.party_account_id, ''), t.fy_id, t.company_id,"
        " SUM(IFNULL(l.debit_paise, 0)), SUM(IFNULL(l.credit_paise, 0)), COUNT(*)"
        " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
        " WHERE t.is_deleted = 0 AND l.is_deleted = 0 GROUP BY 1, 2, 3, 4");
    txn.execute(
        "INSERT INTO invoice_day_total (company_id, fy_id, doc_type, day, total_paise, invoices, first_date,"
        " last_date) SELECT company_id, fy_id, IFNULL(doc_type, ''), " + SummarySchema::dayKeyOf("doc_date") +
        ", SUM(payable_amount_paise), COUNT(*), MIN(doc_date), MAX(doc_date) FROM invoice WHERE is_deleted = 0"
        " GROUP BY 1, 2, 3, 4");
    for (const SummarySchema& schema : dependents) {
        for (const std::string& sql : schema.fill) txn.execute(sql);
    }
}

// The layout and the local time zone the summaries were built with, as "layout|zone".
std::string installedLayout(Txn& txn) {
    txn.execute("CREATE TABLE IF NOT EXISTS local_summary_layout (name TEXT PRIMARY KEY NOT NULL, layout TEXT)");
    auto row = txn.queryOne("SELECT layout FROM local_summary_layout WHERE name = 'ledger'");
    return row && row->at("layout").is_string() ? row->at("layout").get<std::string>() : "";
}

// Invoice days are local days, so a file opened under another time zone (or other daylight-saving
// rules) must have them counted again. Local clock readings of instants a quarter apart over
// sixteen years tell zones apart.
std::string currentLayout(Txn& txn) {
    auto row = txn.queryOne(
        "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 63)"
        " SELECT group_concat(datetime(1577836800 + i * 7905600, 'unixepoch', 'localtime'), ',') AS zone FROM s");
    return std::to_string(kLedgerSummariesLayout) + "|" + row->at("zone").get<std::string>();
}

// The columns the summaries read. A file whose schema lacks any of them (a foreign or newer file
// the open procedure leaves as it is) gets no summaries.
const char* const kSourceColumns[][2] = {
    {"transactions", "transaction_id"},    {"transactions", "company_id"},       {"transactions", "fy_id"},
    {"transactions", "is_deleted"},        {"transactions", "transaction_date"},
    {"transaction_line", "transaction_id"}, {"transaction_line", "account_id"},
    {"transaction_line", "party_account_id"}, {"transaction_line", "debit_paise"}, {"transaction_line", "credit_paise"},
    {"transaction_line", "is_deleted"},
    {"invoice", "company_id"},             {"invoice", "fy_id"},                 {"invoice", "doc_type"},
    {"invoice", "doc_date"},               {"invoice", "payable_amount_paise"},  {"invoice", "is_deleted"},
    {"invoice", "doc_number"},             {"invoice", "party_name"},            {"invoice", "status"},
    {"credit_debit_note", "doc_number"},   {"credit_debit_note", "party_name"},
    {"invoice", "is_cancelled"},           {"credit_debit_note", "base_doc_type"},
    {"credit_debit_note", "doc_date"},     {"credit_debit_note", "status"},
    {"invoice", "place_of_supply"},        {"credit_debit_note", "place_of_supply"},
    {"credit_debit_note", "reference_no"},
};

bool hasSourceColumns(Txn& txn) {
    for (const auto& [table, column] : kSourceColumns) {
        if (!txn.queryOne("SELECT 1 AS found FROM pragma_table_info(?) WHERE name = ?", Json::array({table, column}))) {
            return false;
        }
    }
    return true;
}

void dropAll(Txn& txn) {
    for (const SummarySchema& schema : dependentSchemas()) {
        for (const auto& [kind, name] : schema.objects) txn.execute("DROP " + kind + " IF EXISTS " + name);
    }
    for (const auto& [kind, name] : kSummaryNames) {
        txn.execute(std::string("DROP ") + kind + " IF EXISTS " + name);
    }
}

void createAll(Txn& txn) {
    for (const char* sql : kSummaryTables) txn.execute(sql);
    for (const std::string& sql : triggers()) txn.execute(sql);
    for (const SummarySchema& schema : dependentSchemas()) {
        for (const std::string& sql : schema.tables) txn.execute(sql);
        for (const std::string& sql : schema.triggers) txn.execute(sql);
    }
}

}  // namespace

void LedgerSummaries::install(Database& db) {
    // An INSERT OR REPLACE removes the old row first; only with this setting do the removal's
    // triggers run, which the summaries need to stay exact.
    db.execute("PRAGMA recursive_triggers = ON");
    Txn txn(db);
    if (!hasSourceColumns(txn)) return;
    LocalIndexes::create(txn);
    const std::string layout = currentLayout(txn);
    if (installedLayout(txn) != layout) {
        dropAll(txn);
        createAll(txn);
        fill(txn);
        txn.execute("INSERT OR REPLACE INTO local_summary_layout (name, layout) VALUES ('ledger', ?)",
                    Json::array({layout}));
    }
    txn.commit();
}

void LedgerSummaries::rebuild(Database& db) {
    Txn txn(db);
    fill(txn);
    txn.commit();
}

}  // namespace qv
