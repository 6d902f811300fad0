/*
 * Holds the fixed list of synchronised tables with their key column and rank, and answers lookups
 * by name. The lookups all read the one list that `all()` builds on first use: `find` scans it,
 * `require` turns a miss into an AppError, and `priorityFor` goes through `require`.
 */
#include "services/sync/TableMeta.h"

#include "base/AppError.h"

#include <algorithm>

namespace qv {

const std::vector<TableMetaEntry>& TableMeta::all() {
    // Built once and never changed, so the references and pointers handed out stay valid until the
    // program ends. Each priority equals the row's place, 1 to 20; a new table goes after the
    // tables it refers to, and later rows are renumbered.
    static const std::vector<TableMetaEntry> tables = {
        {"tenant", "tenant_id", 1},
        {"company", "company_id", 2},
        {"financial_year", "fy_id", 3},
        {"account", "account_id", 4},
        {"config", "config_id", 5},
        {"category", "category_id", 6},
        {"party", "party_id", 7},
        {"item", "item_id", 8},
        {"bank_account", "bank_account_id", 9},
        {"invoice", "doc_id", 10},
        {"order_entry", "order_entry_id", 11},
        {"credit_debit_note", "doc_id", 12},
        {"quo_proforma", "quo_proforma_id", 13},
        {"challan", "doc_id", 14},
        {"ewaybill", "ewaybill_id", 15},
        {"einvoice", "einvoice_id", 16},
        {"transactions", "transaction_id", 17},
        {"line_item", "line_item_id", 18},
        {"transaction_line", "transaction_line_id", 19},
        {"stock_transaction", "stock_transaction_id", 20},
    };
    return tables;
}

const TableMetaEntry* TableMeta::find(const std::string& table) {
    const auto& tables = all();
    const auto it = std::find_if(tables.begin(), tables.end(), [&](const TableMetaEntry& e) { return e.name == table; });
    return it == tables.end() ? nullptr : &*it;
}

const TableMetaEntry& TableMeta::require(const std::string& table) {
    const TableMetaEntry* entry = find(table);
    if (!entry) throw AppError("Missing TableMeta for " + table);
    return *entry;
}

int TableMeta::priorityFor(const std::string& table) { return require(table).priority; }

const std::vector<std::string>& TableMeta::pagedTables() {
    // A subset of `all()` in the same relative order, so parents still come before children.
    static const std::vector<std::string> tables = {
        "party",        "item",    "invoice",  "order_entry", "credit_debit_note", "quo_proforma",   "challan",
        "ewaybill",     "einvoice", "transactions", "line_item", "transaction_line", "stock_transaction",
    };
    return tables;
}

}  // namespace qv
