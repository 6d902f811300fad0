#include "db/LocalIndexes.h"

#include "db/Txn.h"

#include <string>

namespace qv {

namespace {

const char* const kLocalIndexes[] = {
    // An invoice looked up by its number alone (the document screens, the payment allocation).
    "CREATE INDEX IF NOT EXISTS idx_local_invoice_number ON invoice(company_id, doc_number)",
    // The invoice list, newest first, paged by date and id.
    "CREATE INDEX IF NOT EXISTS idx_local_invoice_page"
    " ON invoice(company_id, fy_id, doc_type, is_deleted, doc_date, doc_id)",
    // The note list, newest first, paged by date and id.
    "CREATE INDEX IF NOT EXISTS idx_local_note_page"
    " ON credit_debit_note(company_id, fy_id, doc_type, is_deleted, doc_date, doc_id)",
    // One party name's invoices and notes in the list's order: a search for a name fragment reads
    // a page of each name that holds it instead of every document of those parties.
    "CREATE INDEX IF NOT EXISTS idx_local_invoice_party_page"
    " ON invoice(company_id, fy_id, doc_type, is_deleted, party_name, doc_date, doc_id)",
    "CREATE INDEX IF NOT EXISTS idx_local_note_party_page"
    " ON credit_debit_note(company_id, fy_id, doc_type, is_deleted, party_name, doc_date, doc_id)",
    // The notes written against one invoice (its return status on every list card). It names
    // every column the lookup compares, so the planner takes it over the note list's page index,
    // which would read every note of the year.
    "CREATE INDEX IF NOT EXISTS idx_local_note_reference"
    " ON credit_debit_note(company_id, reference_no, doc_type, fy_id, is_deleted)",
    // The order, challan and quotation lists, newest first, paged by date and id.
    "CREATE INDEX IF NOT EXISTS idx_local_order_page"
    " ON order_entry(company_id, order_type, is_deleted, order_date, order_entry_id)",
    "CREATE INDEX IF NOT EXISTS idx_local_challan_page ON challan(company_id, is_deleted, doc_date, doc_id)",
    // The challans sharing one number across the years, whose movements a save or delete sorts out.
    "CREATE INDEX IF NOT EXISTS idx_local_challan_number ON challan(company_id, doc_number)",
    "CREATE INDEX IF NOT EXISTS idx_local_quotation_page"
    " ON quo_proforma(company_id, doc_type, is_deleted, doc_date, quo_proforma_id)",
    // The voucher list, newest first, paged by date and id.
    "CREATE INDEX IF NOT EXISTS idx_local_txn_page ON transactions(company_id, fy_id, transaction_date, transaction_id)",
    // The cash book: a company's vouchers by date, across years.
    "CREATE INDEX IF NOT EXISTS idx_local_txn_company_date ON transactions(company_id, transaction_date, transaction_id)",
    // The item master, paged by name and id.
    "CREATE INDEX IF NOT EXISTS idx_local_item_page ON item(company_id, is_deleted, item_name, item_id)",
    // A party found by its ledger account (a voucher's party, a document's activity).
    "CREATE INDEX IF NOT EXISTS idx_local_party_account ON party(account_id, company_id)",
    // The party master list, by name, paged by name and id.
    "CREATE INDEX IF NOT EXISTS idx_local_party_page ON party(company_id, is_deleted, party_name, party_id)",
    // The sales and purchase registers, paged by date, number and id over their posted documents.
    "CREATE INDEX IF NOT EXISTS idx_local_invoice_register ON invoice(company_id, fy_id, doc_type, doc_date,"
    " IFNULL(doc_number, ''), doc_id, payable_amount_paise) WHERE is_deleted = 0 AND is_cancelled = 0 AND status = 'POSTED'",
    "CREATE INDEX IF NOT EXISTS idx_local_note_register ON credit_debit_note(company_id, fy_id, base_doc_type, doc_date,"
    " IFNULL(doc_number, ''), doc_id) WHERE is_deleted = 0 AND status = 'POSTED'",
    // The stock summary, paged by item name and id over every item of the company, its live
    // movements summed per kind and quantity text straight from this index.
    "CREATE INDEX IF NOT EXISTS idx_local_item_name ON item(company_id, item_name, item_id)",
    // It names is_deleted as well, so the query's own test of it is read from the index too.
    "CREATE INDEX IF NOT EXISTS idx_local_live_stock_summary ON stock_transaction(company_id, item_id, doc_type, qty,"
    " doc_date, unit_amount_paise, unit_rate_paise, is_deleted) WHERE is_deleted = 0",
    // The system accounts by code (the cash balance and book).
    "CREATE INDEX IF NOT EXISTS idx_local_account_code ON account(account_code)",
};

// Indexes an earlier version made whose columns another index now holds: a copy serves no read
// and costs every insert into its table, and its first building cost seconds on a large book.
const char* const kRetiredIndexes[] = {
    // A challan's movements by number: the stock totals' `idx_stock_company_ref`.
    "idx_local_stock_reference",
    // The stock summary's, over deleted movements too: `idx_local_live_stock_summary`.
    "idx_local_stock_summary",
};

}  // namespace

void LocalIndexes::create(Txn& txn) {
    for (const char* name : kRetiredIndexes) txn.execute(std::string("DROP INDEX IF EXISTS ") + name);
    for (const char* sql : kLocalIndexes) txn.execute(sql);
}

}  // namespace qv
