/*
 * Keeps one fixed list of table descriptions, built on first use and shared by all callers, and
 * finds an entry in it by exact name.
 */
#include "server/SyncTableList.h"

namespace qv {

const std::vector<SyncTableInfo>& SyncTableList::all() {
    // Entries stand in the order of their priority numbers, 1 to 20, so walking the list and
    // sorting by priority agree; a new table has to keep both in step.
    static const std::vector<SyncTableInfo> tables = {
        {"tenant", "tenant_id", 1, false},
        {"company", "company_id", 2, false},
        {"financial_year", "fy_id", 3, false},
        {"account", "account_id", 4, false},
        {"config", "config_id", 5, false},
        {"category", "category_id", 6, false},
        {"party", "party_id", 7, true},
        {"item", "item_id", 8, true},
        {"bank_account", "bank_account_id", 9, false},
        {"invoice", "doc_id", 10, true},
        {"order_entry", "order_entry_id", 11, true},
        {"credit_debit_note", "doc_id", 12, true},
        {"quo_proforma", "quo_proforma_id", 13, true},
        {"challan", "doc_id", 14, true},
        {"ewaybill", "ewaybill_id", 15, true},
        {"einvoice", "einvoice_id", 16, true},
        {"transactions", "transaction_id", 17, true},
        {"line_item", "line_item_id", 18, true},
        {"transaction_line", "transaction_line_id", 19, true},
        {"stock_transaction", "stock_transaction_id", 20, true},
    };
    return tables;
}

const SyncTableInfo* SyncTableList::find(const std::string& name) {
    for (const auto& table : all()) {
        if (table.name == name) return &table;
    }
    // Null for an unknown name; a found pointer leads into the static list and is not the caller's
    // to free.
    return nullptr;
}

}  // namespace qv
