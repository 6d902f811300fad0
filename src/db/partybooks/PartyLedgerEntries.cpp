/*
 * Supplies the SQL that creates, maintains, empties and refills the party ledger summary. Each
 * trigger turns a change into signed amounts: the old state is taken away with -1 and the new one
 * added with 1, and both go through the same upsert. The leg triggers and the voucher triggers
 * share one rule for what counts, namely a live leg with a party account on a live voucher, and
 * the refill repeats it, so a change to that rule belongs in all three places.
 */
#include "db/partybooks/PartyLedgerEntries.h"

#include <string>

namespace qv {

namespace {

// Adds to a row that already exists, so a negative sign subtracts: a row with a debit of 500 over
// 2 legs, given -200 and -1, becomes 300 over 1 leg. SQLite needs a WHERE in the SELECT ahead of
// this clause, or it could read ON as a join condition.
const char* const kUpsert =
    " ON CONFLICT (party_account_id, fy_id, company_id, transaction_date, transaction_id) DO UPDATE SET"
    " debit_paise = debit_paise + excluded.debit_paise, credit_paise = credit_paise + excluded.credit_paise,"
    " legs = legs + excluded.legs;";

// Tests the leg count and not the amounts, because legs whose debits and credits cancel out still
// belong in the ledger.
std::string dropEmpty(const std::string& row) {
    return "DELETE FROM party_ledger_entry WHERE transaction_id = " + row + ".transaction_id AND legs = 0;";
}

// One leg (`row` is NEW or OLD) counted with `sign`, when it is live, carries a party account and
// its voucher is live.
std::string entryLegChange(const std::string& row, const std::string& sign) {
    // The voucher is looked up as it stands now. A leg written before its voucher finds none and
    // adds nothing, and the voucher's own insert trigger counts it later. Likewise, once a
    // voucher's row is deleted its legs have already been taken off, and deleting them afterwards
    // changes nothing.
    return "INSERT INTO party_ledger_entry (party_account_id, fy_id, company_id, transaction_date, transaction_id,"
           " debit_paise, credit_paise, legs) SELECT " + row + ".party_account_id, t.fy_id, t.company_id,"
           " t.transaction_date, t.transaction_id, " + sign + " * IFNULL(" + row + ".debit_paise, 0), " + sign +
           " * IFNULL(" + row + ".credit_paise, 0), " + sign + " FROM transactions t WHERE t.transaction_id = " +
           row + ".transaction_id AND t.is_deleted = 0 AND " + row + ".is_deleted = 0 AND IFNULL(" + row +
           ".party_account_id, '') <> ''" +
           kUpsert + dropEmpty(row);
}

// Every live party leg of one voucher (`row` is NEW or OLD) counted with `sign`, when it is live.
std::string entryVoucherChange(const std::string& row, const std::string& sign) {
    // The grouping gives one row per party account on the voucher. It also gives no row when there
    // is no party leg, where a bare aggregate would return one with a null account and break the
    // NOT NULL column.
    return "INSERT INTO party_ledger_entry (party_account_id, fy_id, company_id, transaction_date, transaction_id,"
           " debit_paise, credit_paise, legs) SELECT l.party_account_id, " + row + ".fy_id, " + row +
           ".company_id, " + row + ".transaction_date, " + row + ".transaction_id, " + sign +
           " * SUM(IFNULL(l.debit_paise, 0)), " + sign + " * SUM(IFNULL(l.credit_paise, 0)), " + sign +
           " * COUNT(*) FROM transaction_line l WHERE l.transaction_id = " + row + ".transaction_id AND " + row +
           ".is_deleted = 0 AND l.is_deleted = 0 AND IFNULL(l.party_account_id, '') <> ''"
           " GROUP BY l.party_account_id" + kUpsert +
           dropEmpty(row);
}

}  // namespace

SummarySchema PartyLedgerEntries::schema() {
    SummarySchema schema;
    // Without a rowid the table itself is stored in primary key order, which makes a ledger page a
    // range read. The index serves the clean-up after each change, which searches by voucher id
    // alone.
    schema.tables = {
        R"(CREATE TABLE party_ledger_entry (
  party_account_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  company_id TEXT NOT NULL,
  transaction_date INTEGER NOT NULL,
  transaction_id TEXT NOT NULL,
  debit_paise INTEGER NOT NULL DEFAULT 0,
  credit_paise INTEGER NOT NULL DEFAULT 0,
  legs INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (party_account_id, fy_id, company_id, transaction_date, transaction_id)
) WITHOUT ROWID)",
        "CREATE INDEX idx_party_ledger_entry_voucher ON party_ledger_entry(transaction_id)",
    };
    // Updates subtract OLD before adding NEW. Moving a voucher to another date empties and drops
    // the row under the old date, then creates one under the new date; marking it deleted
    // subtracts OLD, and NEW selects nothing. The UPDATE OF lists name the columns these
    // statements read, so a column added to them must be listed too.
    schema.triggers = {
        SummarySchema::afterTrigger("party_entry_leg_insert", "INSERT ON transaction_line",
                                    entryLegChange("NEW", "1")),
        SummarySchema::afterTrigger("party_entry_leg_delete", "DELETE ON transaction_line",
                                    entryLegChange("OLD", "-1")),
        SummarySchema::afterTrigger(
            "party_entry_leg_update",
            "UPDATE OF transaction_id, party_account_id, debit_paise, credit_paise, is_deleted ON transaction_line",
            entryLegChange("OLD", "-1") + entryLegChange("NEW", "1")),
        SummarySchema::afterTrigger("party_entry_voucher_insert", "INSERT ON transactions",
                                    entryVoucherChange("NEW", "1")),
        SummarySchema::afterTrigger("party_entry_voucher_delete", "DELETE ON transactions",
                                    entryVoucherChange("OLD", "-1")),
        SummarySchema::afterTrigger(
            "party_entry_voucher_update",
            "UPDATE OF transaction_id, company_id, fy_id, transaction_date, is_deleted ON transactions",
            entryVoucherChange("OLD", "-1") + entryVoucherChange("NEW", "1")),
    };
    schema.clear = {"DELETE FROM party_ledger_entry"};
    // A plain insert without the upsert, so the table must be emptied first or existing keys would
    // collide.
    schema.fill = {
        "INSERT INTO party_ledger_entry (party_account_id, fy_id, company_id, transaction_date, transaction_id,"
        " debit_paise, credit_paise, legs) SELECT l.party_account_id, t.fy_id, t.company_id, t.transaction_date,"
        " t.transaction_id, SUM(IFNULL(l.debit_paise, 0)), SUM(IFNULL(l.credit_paise, 0)), COUNT(*)"
        " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
        " WHERE t.is_deleted = 0 AND l.is_deleted = 0 AND IFNULL(l.party_account_id, '') <> ''"
        " GROUP BY 1, 2, 3, 4, 5",
    };
    schema.objects = {
        {"TRIGGER", "party_entry_leg_insert"},     {"TRIGGER", "party_entry_leg_delete"},
        {"TRIGGER", "party_entry_leg_update"},     {"TRIGGER", "party_entry_voucher_insert"},
        {"TRIGGER", "party_entry_voucher_delete"}, {"TRIGGER", "party_entry_voucher_update"},
        {"TABLE", "party_ledger_entry"},
    };
    return schema;
}

}  // namespace qv
