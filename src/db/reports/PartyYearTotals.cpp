#include "db/reports/PartyYearTotals.h"

#include <string>

namespace qv {

namespace {

// A change of `amount` to the net of the ledger row `row` (NEW or OLD), when it carries a party.
std::string partyNetChange(const std::string& row, const std::string& amount) {
    return "INSERT INTO party_year_net (party_account_id, fy_id, net_paise) SELECT " + row +
           ".party_account_id, " + row + ".fy_id, " + amount + " WHERE " + row +
           ".party_account_id <> '' ON CONFLICT (party_account_id, fy_id) DO UPDATE SET"
           " net_paise = net_paise + excluded.net_paise;";
}

std::string partyLedgerNet(const std::string& row) { return "(" + row + ".debit_paise - " + row + ".credit_paise)"; }

const char* const kAddToTotals =
    " ON CONFLICT (company_id, fy_id) DO UPDATE SET receivable_paise = receivable_paise + excluded.receivable_paise,"
    " payable_paise = payable_paise + excluded.payable_paise;";

// The share of a net `net` in the totals, counted with `sign`.
std::string partyShares(const std::string& net, const std::string& sign) {
    return sign + " * MAX(" + net + ", 0), " + sign + " * MAX(-(" + net + "), 0)";
}

// A net row (`row` is NEW or OLD) entering (`sign` 1) or leaving (-1) the totals of its account's
// company, whatever the account's state: its legs stay in the books.
std::string netRowChange(const std::string& row, const std::string& sign) {
    return "INSERT INTO party_year_total (company_id, fy_id, receivable_paise, payable_paise) SELECT a.company_id, " +
           row + ".fy_id, " + partyShares(row + ".net_paise", sign) + " FROM account a WHERE a.account_id = " + row +
           ".party_account_id" + kAddToTotals;
}

// Every net of an account (`row` is NEW or OLD) entering or leaving its company's totals.
std::string accountChange(const std::string& row, const std::string& sign) {
    return "INSERT INTO party_year_total (company_id, fy_id, receivable_paise, payable_paise) SELECT " + row +
           ".company_id, n.fy_id, " + partyShares("n.net_paise", sign) + " FROM party_year_net n WHERE n.party_account_id = " +
           row + ".account_id" + kAddToTotals;
}

}  // namespace

SummarySchema PartyYearTotals::schema() {
    SummarySchema schema;
    schema.tables = {
        R"(CREATE TABLE party_year_net (
  party_account_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  net_paise INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (party_account_id, fy_id)
) WITHOUT ROWID)",
        R"(CREATE TABLE party_year_total (
  company_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  receivable_paise INTEGER NOT NULL DEFAULT 0,
  payable_paise INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (company_id, fy_id)
) WITHOUT ROWID)",
    };
    schema.triggers = {
        SummarySchema::afterTrigger("party_net_ledger_insert", "INSERT ON ledger_balance", partyNetChange("NEW", partyLedgerNet("NEW"))),
        SummarySchema::afterTrigger("party_net_ledger_delete", "DELETE ON ledger_balance", partyNetChange("OLD", "-" + partyLedgerNet("OLD"))),
        SummarySchema::afterTrigger("party_net_ledger_update", "UPDATE ON ledger_balance",
                partyNetChange("OLD", "-" + partyLedgerNet("OLD")) + partyNetChange("NEW", partyLedgerNet("NEW"))),
        SummarySchema::afterTrigger("party_total_net_insert", "INSERT ON party_year_net", netRowChange("NEW", "1")),
        SummarySchema::afterTrigger("party_total_net_delete", "DELETE ON party_year_net", netRowChange("OLD", "-1")),
        SummarySchema::afterTrigger("party_total_net_update", "UPDATE ON party_year_net",
                netRowChange("OLD", "-1") + netRowChange("NEW", "1")),
        SummarySchema::afterTrigger("party_total_account_insert", "INSERT ON account", accountChange("NEW", "1")),
        SummarySchema::afterTrigger("party_total_account_delete", "DELETE ON account", accountChange("OLD", "-1")),
        SummarySchema::afterTrigger("party_total_account_update", "UPDATE OF account_id, company_id ON account",
                accountChange("OLD", "-1") + accountChange("NEW", "1")),
    };
    // Filled through the ledger totals' triggers as those are filled.
    schema.clear = {"DELETE FROM party_year_net", "DELETE FROM party_year_total"};
    schema.objects = {{"TRIGGER", "party_net_ledger_insert"},   {"TRIGGER", "party_net_ledger_delete"},
                      {"TRIGGER", "party_net_ledger_update"},   {"TRIGGER", "party_total_net_insert"},
                      {"TRIGGER", "party_total_net_delete"},    {"TRIGGER", "party_total_net_update"},
                      {"TRIGGER", "party_total_account_insert"}, {"TRIGGER", "party_total_account_delete"},
                      {"TRIGGER", "party_total_account_update"}, {"TABLE", "party_year_net"},
                      {"TABLE", "party_year_total"}};
    return schema;
}

}  // namespace qv
