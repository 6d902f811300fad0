/*
 * Composes the SQL of a summary table that holds, for each company, year, invoice number and party
 * account, what was invoiced, paid and noted. Triggers on voucher legs, vouchers and invoices keep
 * it current: leg amounts are added and taken off by sign, while the invoice columns are counted
 * afresh. The fill statement rebuilds the table from the same leg expression the triggers use, so
 * both arrive at the same figures. The two query builders at the end read what is still owing from
 * this table instead of adding up legs.
 */
#include "db/ledger/InvoiceSettlements.h"

#include "db/years/InvoiceReference.h"
#include "db/years/YearsToDate.h"
#include "domain/TransactionType.h"

namespace qv {

namespace {

std::string quotedType(TransactionType type) { return "'" + std::string(type.code()) + "'"; }

// INSERT ... SELECT pairs columns by position, so settlementLegValues and settlementAdoption must
// list their values in exactly this order.
const char* const kSettlementColumns =
    "company_id, fy_id, doc_number, party_account_id, sale_legs, purchase_legs, received_paise, paid_paise,"
    " credit_note_paise, debit_note_paise, settled_sale_paise, settled_purchase_paise, sale_payable_paise,"
    " sale_date, purchase_payable_paise, purchase_date, own_debit_paise, own_credit_paise";

// Counts are added; the invoice columns are the invoice triggers' and only set on a new row.
const char* const kAddToSettlement =
    " ON CONFLICT (company_id, fy_id, doc_number, party_account_id) DO UPDATE SET"
    " sale_legs = sale_legs + excluded.sale_legs, purchase_legs = purchase_legs + excluded.purchase_legs,"
    " received_paise = received_paise + excluded.received_paise, paid_paise = paid_paise + excluded.paid_paise,"
    " credit_note_paise = credit_note_paise + excluded.credit_note_paise,"
    " debit_note_paise = debit_note_paise + excluded.debit_note_paise,"
    " settled_sale_paise = settled_sale_paise + excluded.settled_sale_paise,"
    " settled_purchase_paise = settled_purchase_paise + excluded.settled_purchase_paise,"
    " own_debit_paise = own_debit_paise + excluded.own_debit_paise,"
    " own_credit_paise = own_credit_paise + excluded.own_credit_paise;";

// The live invoices of one type behind a (company, year, number).
std::string invoiceAggregate(const std::string& aggregate, TransactionType type, const std::string& company,
                             const std::string& fy, const std::string& number) {
    // Several live invoices may share a number, hence the aggregates. There is no party in the
    // condition, so each party's row under a number gets the same invoice figures.
    return "(SELECT " + aggregate + " FROM invoice i WHERE i.company_id = " + company + " AND i.doc_number = " +
           number + " AND i.fy_id = " + fy + " AND i.doc_type = " + quotedType(type) + " AND i.is_deleted = 0)";
}

std::string invoiceColumns(const std::string& company, const std::string& fy, const std::string& number) {
    // A sum over no invoices is NULL, which the NOT NULL payable columns would refuse, so it
    // becomes 0. The dates may stay NULL.
    return invoiceAggregate("IFNULL(SUM(i.payable_amount_paise), 0)", TransactionType::sale, company, fy, number) +
           ", " + invoiceAggregate("MIN(i.doc_date)", TransactionType::sale, company, fy, number) + ", " +
           invoiceAggregate("IFNULL(SUM(i.payable_amount_paise), 0)", TransactionType::purchase, company, fy, number) +
           ", " + invoiceAggregate("MIN(i.doc_date)", TransactionType::purchase, company, fy, number);
}

// The contribution of leg `l` of voucher `t`, counted with `sign`.
std::string settlementLegValues(const std::string& t, const std::string& l, const std::string& sign) {
    const std::string type = t + ".transaction_type";
    // A NULL amount would turn the whole product NULL and break the insert, so it counts as 0.
    const std::string debit = "IFNULL(" + l + ".debit_paise, 0)";
    const std::string credit = "IFNULL(" + l + ".credit_paise, 0)";
    // True for the leg booked on the party's own account, as opposed to a leg on another account
    // that merely names the party.
    const std::string ownAccount = "(" + l + ".account_id = " + l + ".party_account_id)";
    const auto when = [&](const std::string& test, const std::string& amount) {
        // A comparison in SQLite yields 1 or 0, so the product is the amount when the test holds
        // and 0 otherwise. Without an amount it counts the leg itself, as 1 or -1.
        return sign + " * (" + test + ")" + (amount.empty() ? "" : " * " + amount);
    };
    // A settlement counts under the invoice it names, in that invoice's own year.
    const std::string year = InvoiceReference::yearSql(t + ".company_id", t + ".fy_id", t + ".invoice_ref_no");
    const std::string number = InvoiceReference::numberSql(t + ".company_id", t + ".invoice_ref_no");
    // A live receipt whose leg credits 50000 paise to the party's own account adds 50000 to
    // received_paise, settled_sale_paise and own_credit_paise and 0 to the other sums. The
    // received and paid columns take each leg of their voucher type that names the party; the
    // settled and own columns take only legs on the party's own account.
    return t + ".company_id, " + year + ", " + number + ", " + l + ".party_account_id, " +
           when(type + " = " + quotedType(TransactionType::sale), "") + ", " +
           when(type + " = " + quotedType(TransactionType::purchase), "") + ", " +
           when(type + " = " + quotedType(TransactionType::paymentReceived), credit) + ", " +
           when(type + " = " + quotedType(TransactionType::paymentOut), debit) + ", " +
           when(type + " = " + quotedType(TransactionType::creditNote), credit) + ", " +
           when(type + " = " + quotedType(TransactionType::debitNote), debit) + ", " +
           when(ownAccount + " AND " + type + " <> " + quotedType(TransactionType::sale), credit) + ", " +
           when(ownAccount + " AND " + type + " <> " + quotedType(TransactionType::purchase), debit) + ", " +
           invoiceColumns(t + ".company_id", year, number) + ", " + when(ownAccount, debit) +
           ", " + when(ownAccount, credit);
}

// One leg (`row` is NEW or OLD) counted with `sign`, when it and its voucher are live and the
// voucher names a number. A leg marked deleted (a deletion a pull brought) counts for nothing.
std::string settlementLegChange(const std::string& row, const std::string& sign) {
    // If the voucher is not stored yet, the SELECT finds no row and nothing is counted; the
    // voucher's own insert trigger picks the leg up later. Stored the other way round, the voucher
    // finds no legs and each leg counts itself. So either order counts a leg once, and deletions
    // balance in the same way.
    return std::string("INSERT INTO invoice_settlement (") + kSettlementColumns + ") SELECT " +
           settlementLegValues("t", row, sign) + " FROM transactions t WHERE t.transaction_id = " + row +
           ".transaction_id AND t.is_deleted = 0 AND t.invoice_ref_no IS NOT NULL AND " + row +
           ".party_account_id IS NOT NULL AND " + row + ".is_deleted = 0" + kAddToSettlement;
}

// Every party leg of one voucher (`row` is NEW or OLD) counted with `sign`.
std::string settlementVoucherChange(const std::string& row, const std::string& sign) {
    // Reads the legs as they stand in the table now, and tests the voucher's own flags on the NEW
    // or OLD row.
    return std::string("INSERT INTO invoice_settlement (") + kSettlementColumns + ") SELECT " +
           settlementLegValues(row, "l", sign) + " FROM transaction_line l WHERE l.transaction_id = " + row +
           ".transaction_id AND " + row + ".is_deleted = 0 AND " + row +
           ".invoice_ref_no IS NOT NULL AND l.party_account_id IS NOT NULL AND l.is_deleted = 0" + kAddToSettlement;
}

// The invoice columns of the rows of one (company, year, number), counted again.
std::string settlementInvoiceChange(const std::string& row) {
    const std::string company = row + ".company_id";
    const std::string fy = row + ".fy_id";
    const std::string number = row + ".doc_number";
    // Changes nothing when no settlement row has this number yet. That loses nothing, since the
    // leg that first creates a row counts the invoice columns for itself.
    return "UPDATE invoice_settlement SET (sale_payable_paise, sale_date, purchase_payable_paise, purchase_date) = (" +
           invoiceColumns(company, fy, number) + ") WHERE company_id = " + company + " AND fy_id = " + fy +
           " AND doc_number = " + number + ";";
}

// A receipt, payment or note that names an invoice of another year does so by the invoice's id;
// when it is stored before the invoice (a pull may bring it on an earlier page), its settlement is
// counted under that id in its own year. The invoice (`row` is NEW) takes such rows in under its
// year and number when it arrives or is numbered: a probe of the key for each year of the company.
std::string settlementAdoption(const std::string& row) {
    const std::string company = row + ".company_id";
    const std::string waiting = " WHERE company_id = " + company +
                                " AND fy_id IN (SELECT y.fy_id FROM financial_year y WHERE y.company_id = " + company +
                                ") AND doc_number = " + row + ".doc_id AND " + row + ".doc_number IS NOT NULL";
    // The invoice columns go in as 0 and NULL because the recount that follows in the trigger sets
    // them. The copy must come before the DELETE, or the waiting amounts would be lost. When the
    // party already has a row under the number, the amounts add up: 30000 waiting and 20000
    // present give 50000 received.
    return std::string("INSERT INTO invoice_settlement (") + kSettlementColumns + ") SELECT company_id, " + row +
           ".fy_id, " + row + ".doc_number, party_account_id, sale_legs, purchase_legs, received_paise, paid_paise,"
           " credit_note_paise, debit_note_paise, settled_sale_paise, settled_purchase_paise, 0, NULL, 0, NULL,"
           " own_debit_paise, own_credit_paise FROM invoice_settlement" + waiting + kAddToSettlement +
           "DELETE FROM invoice_settlement" + waiting + ";";
}

// The part of a row still owing on its invoice of one side.
std::string owing(bool sale) {
    // With 100000 payable, 30000 received and a credit note of 20000, 50000 is owing. Overpayment
    // makes it negative, which openCondition leaves out.
    return sale ? "sale_payable_paise - received_paise - credit_note_paise"
                : "purchase_payable_paise - paid_paise - debit_note_paise";
}

std::string openCondition(bool sale) {
    // The leg count ties the invoice to its party: a receipt from another party quoting the same
    // number also carries the payable, but has no sale leg and so is not listed. This text serves
    // as the WHERE of the partial indexes and is repeated in openInvoicesSql, which lets SQLite
    // use those indexes; change it in one place only.
    return std::string(sale ? "sale_legs" : "purchase_legs") + " > 0 AND " + owing(sale) + " > 0";
}

}  // namespace

SummarySchema InvoiceSettlements::schema() {
    SummarySchema schema;
    // The party account is part of the key, so one number used with two parties has two rows.
    // WITHOUT ROWID stores the rows in key order, which makes a lookup by the full key a single
    // search.
    schema.tables = {
        R"(CREATE TABLE invoice_settlement (
  company_id TEXT NOT NULL,
  fy_id TEXT NOT NULL,
  doc_number TEXT NOT NULL,
  party_account_id TEXT NOT NULL,
  sale_legs INTEGER NOT NULL DEFAULT 0,
  purchase_legs INTEGER NOT NULL DEFAULT 0,
  received_paise INTEGER NOT NULL DEFAULT 0,
  paid_paise INTEGER NOT NULL DEFAULT 0,
  credit_note_paise INTEGER NOT NULL DEFAULT 0,
  debit_note_paise INTEGER NOT NULL DEFAULT 0,
  settled_sale_paise INTEGER NOT NULL DEFAULT 0,
  settled_purchase_paise INTEGER NOT NULL DEFAULT 0,
  sale_payable_paise INTEGER NOT NULL DEFAULT 0,
  sale_date INTEGER,
  purchase_payable_paise INTEGER NOT NULL DEFAULT 0,
  purchase_date INTEGER,
  own_debit_paise INTEGER NOT NULL DEFAULT 0,
  own_credit_paise INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (company_id, fy_id, doc_number, party_account_id)
) WITHOUT ROWID)",
        // Only the rows still owing are indexed, so a party's open invoices cost what they number.
        "CREATE INDEX idx_settlement_open_sale ON invoice_settlement(company_id, fy_id, party_account_id,"
        " sale_date, doc_number) WHERE " + openCondition(true),
        "CREATE INDEX idx_settlement_open_purchase ON invoice_settlement(company_id, fy_id, party_account_id,"
        " purchase_date, doc_number) WHERE " + openCondition(false),
    };
    // An update takes the OLD state off and adds the NEW one. Marking a leg deleted subtracts it
    // through OLD, while NEW fails the is_deleted test and adds nothing. A row whose sums return
    // to zero stays in the table. For an invoice the order matters: the old number is recounted
    // first, then waiting rows are adopted, and the new number is recounted last so that adopted
    // rows get their payable and date.
    schema.triggers = {
        SummarySchema::afterTrigger("settlement_leg_insert", "INSERT ON transaction_line WHEN NEW.party_account_id IS NOT NULL",
                settlementLegChange("NEW", "1")),
        SummarySchema::afterTrigger("settlement_leg_delete", "DELETE ON transaction_line WHEN OLD.party_account_id IS NOT NULL",
                settlementLegChange("OLD", "-1")),
        SummarySchema::afterTrigger("settlement_leg_update",
                "UPDATE OF transaction_id, account_id, party_account_id, debit_paise, credit_paise, is_deleted"
                " ON transaction_line",
                settlementLegChange("OLD", "-1") + settlementLegChange("NEW", "1")),
        SummarySchema::afterTrigger("settlement_voucher_insert", "INSERT ON transactions WHEN NEW.invoice_ref_no IS NOT NULL",
                settlementVoucherChange("NEW", "1")),
        SummarySchema::afterTrigger("settlement_voucher_delete", "DELETE ON transactions WHEN OLD.invoice_ref_no IS NOT NULL",
                settlementVoucherChange("OLD", "-1")),
        SummarySchema::afterTrigger("settlement_voucher_update",
                "UPDATE OF transaction_id, company_id, fy_id, invoice_ref_no, transaction_type, is_deleted ON transactions",
                settlementVoucherChange("OLD", "-1") + settlementVoucherChange("NEW", "1")),
        SummarySchema::afterTrigger("settlement_invoice_insert", "INSERT ON invoice",
                settlementAdoption("NEW") + settlementInvoiceChange("NEW")),
        SummarySchema::afterTrigger("settlement_invoice_delete", "DELETE ON invoice", settlementInvoiceChange("OLD")),
        SummarySchema::afterTrigger("settlement_invoice_update",
                "UPDATE OF company_id, fy_id, doc_type, doc_number, doc_date, payable_amount_paise, is_deleted ON invoice",
                settlementInvoiceChange("OLD") + settlementAdoption("NEW") + settlementInvoiceChange("NEW")),
    };
    schema.clear = {"DELETE FROM invoice_settlement"};
    // Must run on an emptied table, since a conflict adds to the existing row and a second fill
    // would double every sum. The WHERE clause is also needed by the parser: without one, SQLite
    // would read ON CONFLICT after a SELECT as the ON of a join.
    schema.fill = {
        std::string("INSERT INTO invoice_settlement (") + kSettlementColumns + ") SELECT " +
            settlementLegValues("t", "l", "1") +
            " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
            " WHERE t.is_deleted = 0 AND t.invoice_ref_no IS NOT NULL AND l.party_account_id IS NOT NULL"
            " AND l.is_deleted = 0" +
            kAddToSettlement,
    };
    // The two indexes are not listed; SQLite drops them together with their table.
    schema.objects = {{"TRIGGER", "settlement_leg_insert"},     {"TRIGGER", "settlement_leg_delete"},
                      {"TRIGGER", "settlement_leg_update"},     {"TRIGGER", "settlement_voucher_insert"},
                      {"TRIGGER", "settlement_voucher_delete"}, {"TRIGGER", "settlement_voucher_update"},
                      {"TRIGGER", "settlement_invoice_insert"}, {"TRIGGER", "settlement_invoice_delete"},
                      {"TRIGGER", "settlement_invoice_update"}, {"TABLE", "invoice_settlement"}};
    return schema;
}

// The column name is pasted into the statement as it stands, so it must be an identifier chosen by
// the code and never user input.
std::string InvoiceSettlements::openInvoicesSql(bool sale, const std::string& returnColumn) {
    const std::string side = sale ? "sale" : "purchase";
    // CROSS JOIN makes SQLite take the years as the outer loop, and INDEXED BY makes the statement
    // fail to prepare if the partial index cannot serve it. The oldest invoices come first, with
    // the number deciding between equal dates. Where several live invoices share the number, LIMIT
    // 1 returns the id of just one.
    return "SELECT doc_number, " + side + "_payable_paise AS payable_amount_paise, " +
           (sale ? "received_paise" : "paid_paise") + " AS totalPaid, " +
           (sale ? "credit_note_paise" : "debit_note_paise") + " AS " + returnColumn + ", " + owing(sale) +
           " AS outstanding, settled_" + side + "_paise AS settled, s.fy_id,"
           " (SELECT i.doc_id FROM invoice i WHERE i.company_id = s.company_id AND i.fy_id = s.fy_id"
           " AND i.doc_number = s.doc_number AND i.doc_type = " + quotedType(sale ? TransactionType::sale : TransactionType::purchase) +
           " AND i.is_deleted = 0 LIMIT 1) AS invoice_id"
           // Year by year through the rows still owing: the company's other rows are never walked,
           // whatever statistics the file holds.
           " FROM " + YearsToDate::throughRows(":fy") + " AS y CROSS JOIN invoice_settlement s INDEXED BY idx_settlement_open_" +
           side + " ON s.fy_id = y.fy_id WHERE s.company_id = :company AND s.party_account_id = :party AND " +
           openCondition(sale) + " ORDER BY " + side + "_date ASC, doc_number ASC";
}

std::string InvoiceSettlements::outstandingSql() {
    // Debits less credits on the party's own account: a sale of 100000 with 40000 received leaves
    // 60000, and a purchase still unpaid comes out negative. The parameters are the full primary
    // key, so there is at most one row, and none when nothing was booked under the number.
    return "SELECT own_debit_paise - own_credit_paise AS outstanding FROM invoice_settlement"
           " WHERE company_id = ? AND fy_id = ? AND doc_number = ? AND party_account_id = ?";
}

}  // namespace qv
