/*
 * Keeps one fixed table of reports and remembers which entry is picked. The table is shared by the
 * whole program, while the selection belongs to each hub object. A selection changes only through
 * select, which looks the key up in the table first, so the selected key stays one that the table
 * holds. The GST check compares the key it is given and reads neither the table nor the selection.
 */
#include "services/reports/ReportHub.h"

#include <algorithm>

namespace qv {

const std::vector<ReportHub::Entry>& ReportHub::entries() {
    // Built on the first call and kept until the program ends, so references to the list and its
    // entries stay valid.
    static const std::vector<Entry> kEntries = {
        {"sales", "Sales Register", "Shows sales invoices, totals, Adjustments ,and customer-wise sales summary.",
         "receipt_long"},
        {"purchase", "Purchase Register", "Tracks purchase bills, quantities, Adjustments, suppliers, and tax breakdowns.",
         "shopping_cart"},
        {"stock", "Stock Summary", "Displays item stock levels, valuation, and movement overview.", "inventory"},
        {"trialBalance", "Trial Balance", "Summarizes all ledger accounts with debit and credit balances.",
         "account_balance_wallet"},
        {"balanceSheet", "Balance Sheet", "Provides a snapshot of company assets, liabilities, and equity.",
         "account_balance"},
        {"pnl", "Profit & Loss", "Shows income, expenses, and net profit/loss for the selected period.", "trending_up"},
        {"receivable", "Outstanding Receivables", "Lists customers with unpaid invoices and total receivable amounts.",
         "account_circle_outlined"},
        {"payable", "Outstanding Payables", "Shows suppliers with pending bills and total payable balances.",
         "request_quote"},
        {"customerLedger", "Customer Ledger", "Displays transaction-wise ledger for each customer.", "people_alt"},
        {"supplierLedger", "Supplier Ledger", "Displays transaction-wise ledger for each supplier.", "store"},
        {"gstr1", "GSTR-1", "Summary of outward supplies for GST return filing.", "article"},
        {"gstr2", "GSTR-2", "Auto-populated summary of inward supplies from vendors.", "swap_horiz"},
        {"gstr3b", "GSTR-3B", "Monthly GST return showing summary of sales, purchases, and ITC.", "summarize"},
        {"gstr9", "GSTR-9", "Annual return summarizing all GST data for the financial year.", "assignment_turned_in"},
    };
    return kEntries;
}

// These keys repeat those in the table, so a renamed key must change in both places.
bool ReportHub::isGstReturn(const std::string& key) {
    return key == "gstr1" || key == "gstr2" || key == "gstr3b" || key == "gstr9";
}

bool ReportHub::select(const std::string& key) {
    const auto& list = entries();
    const bool known = std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.key == key; });
    // On a new hub "sales" gives false because it is already selected; "stock" then gives true
    // once, and false when repeated.
    if (!known || key == selected_) return false;
    selected_ = key;
    return true;
}

}  // namespace qv
