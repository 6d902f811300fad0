#pragma once

#include <string>

namespace qv {

class Database;

// Local running totals that let the dashboard, the party balances and the cash balance read a
// few summary rows instead of every leg of the books. They live only in this file (never synced)
// and are kept exact by triggers, so every write path changes them in the same statement that
// changes the legs or invoices: postings, deletions, edits and rows a sync pull writes directly.
//
// `ledger_balance`: debits, credits and the number of legs per account, party account ('' for a
// leg without one), financial year and company of the voucher, over vouchers not marked deleted.
// `invoice_day_total`: the payable total and count of invoices not marked deleted per company,
// year, type and local day, with the earliest and latest date seen on that day (bounds only ever
// widen, so they stay true after a removal).
// Installed with them: what is settled on each invoice (`InvoiceSettlements`), each year's
// receivables and payables (`PartyYearTotals`), each party's ledger in date order
// (`PartyLedgerEntries`) and each month's output tax and input credit (`TaxMonthTotals`).
class LedgerSummaries {
public:
    // Part of opening the file: adds the local indexes, creates the summary tables and their
    // triggers, and fills the tables from the books when they are new or of an older layout.
    static void install(Database& db);

    // Empties the summaries and fills them again from the full aggregates (what a new file gets).
    static void rebuild(Database& db);
};

}  // namespace qv
