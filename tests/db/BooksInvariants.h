/*
 * Recomputes what the books should add up to from the raw voucher, leg, invoice and stock rows,
 * and returns each disagreement with the reported or kept figures as a line of text. The company
 * checks run first, then the summary comparisons, which build two key-to-value maps in SQL and
 * diff them. All helpers append to one vector, so a failed check does not stop the next, and an
 * empty result means that all of them held. A value that cannot be read, such as a quantity
 * Decimal::parseOrThrow rejects, leaves as an exception instead of a line.
 */
#pragma once

#include "base/Decimal.h"
#include "base/Json.h"
#include "db/DbSession.h"
#include "db/stock/StockLedger.h"
#include "db/stock/StockTotals.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::test {

// What must hold of a company's books after any sequence of postings: every voucher has two or
// more legs and balances, every leg names an account of the company (the party account too) with
// a positive amount on exactly one side, the stock on hand the engine reports is the exact sum of
// the live movements, and each item's kept stock totals equal the totals of its live movements; the
// local running totals equal the live legs and invoices they stand for. Returns one
// line per violation, so a test shows all of them at once.
class BooksInvariants {
public:
    // The first four checks look at companyId alone, while summaryViolations has no company
    // filter. In a database with several companies, a summary row of another one therefore shows
    // up in this result too.
    static std::vector<std::string> violations(DbSession& db, const std::string& companyId) {
        std::vector<std::string> found;
        checkVouchers(db, companyId, found);
        checkLegs(db, companyId, found);
        checkStock(db, companyId, found);
        checkStockTotals(db, companyId, found);
        // The strings can be moved out because the vector is a temporary that lives until the loop
        // ends.
        for (std::string& line : summaryViolations(db)) found.push_back(std::move(line));
        return found;
    }

    // The local running totals against the full aggregates they stand for, over the whole file:
    // one line per summary row that differs, is missing or is left over, and per invoice day whose
    // recorded date bounds do not hold its invoices.
    static std::vector<std::string> summaryViolations(DbSession& db) {
        // Each pair of queries below must build k and v in the same column order with the same
        // separators, since compare matches plain text. In SQLite, joining NULL with || makes the
        // whole text NULL, so nullable columns go through IFNULL first.
        std::vector<std::string> found;
        // Legs are grouped by account, party account, year and company. A leg without a party gets
        // an empty second part, as in "A//F/C", and two legs of debit 500 and credit 200 give "500
        // 200 2". Summary rows with zeros throughout are left out because the full side has no
        // group once the last live leg is gone, so a row that has been counted down to zero is
        // accepted.
        compare(db, "ledger",
                "SELECT account_id || '/' || party_account_id || '/' || fy_id || '/' || company_id AS k,"
                " debit_paise || ' ' || credit_paise || ' ' || legs AS v FROM ledger_balance"
                " WHERE legs <> 0 OR debit_paise <> 0 OR credit_paise <> 0",
                "SELECT l.account_id || '/' || IFNULL(l.party_account_id, '') || '/' || t.fy_id || '/' ||"
                " t.company_id AS k, SUM(IFNULL(l.debit_paise, 0)) || ' ' || SUM(IFNULL(l.credit_paise, 0)) || ' ' ||"
                " COUNT(*) AS v FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                " WHERE t.is_deleted = 0 AND l.is_deleted = 0 GROUP BY l.account_id, l.party_account_id, t.fy_id, t.company_id",
                found);
        // The same totals per voucher and date, for legs that carry a party. Unlike the ledger
        // comparison there is no filter on zero rows here: an entry whose legs are all gone must
        // be deleted from party_ledger_entry, or it is reported as left over.
        compare(db, "party ledger entry",
                "SELECT party_account_id || '/' || fy_id || '/' || company_id || '/' || transaction_date || '/' ||"
                " transaction_id AS k, debit_paise || ' ' || credit_paise || ' ' || legs AS v FROM party_ledger_entry",
                "SELECT l.party_account_id || '/' || t.fy_id || '/' || t.company_id || '/' || t.transaction_date || '/' ||"
                " t.transaction_id AS k, SUM(IFNULL(l.debit_paise, 0)) || ' ' || SUM(IFNULL(l.credit_paise, 0)) || ' ' ||"
                " COUNT(*) AS v FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                " WHERE t.is_deleted = 0 AND l.is_deleted = 0 AND IFNULL(l.party_account_id, '') <> ''"
                " GROUP BY l.party_account_id, t.fy_id, t.company_id, t.transaction_date, t.transaction_id",
                found);
        // doc_date is in milliseconds, so it is divided by 1000.0 before SQLite turns it into a
        // date. The day is taken in the local time zone, so the stored day must have been worked
        // out in the same zone, or invoices near midnight land under another key.
        compare(db, "invoice day",
                "SELECT company_id || '/' || fy_id || '/' || doc_type || '/' || day AS k,"
                " total_paise || ' ' || invoices AS v FROM invoice_day_total WHERE invoices <> 0 OR total_paise <> 0",
                "SELECT company_id || '/' || fy_id || '/' || IFNULL(doc_type, '') || '/' ||"
                " date(doc_date / 1000.0, 'unixepoch', 'localtime') AS k,"
                " SUM(payable_amount_paise) || ' ' || COUNT(*) AS v FROM invoice WHERE is_deleted = 0"
                " GROUP BY 1",
                found);
        // Continues the counters text, hence the leading separator. A missing date is written as
        // '-' because a NULL would turn the whole value into NULL.
        const std::string settled =
            " || ' ' || sale_payable_paise || ' ' || IFNULL(sale_date, '-') || ' ' || purchase_payable_paise || ' ' ||"
            " IFNULL(purchase_date, '-') AS v";
        // Ten counters separated by single spaces, used both as the compared value and, against
        // ten zeros, as the filter for empty rows. A counter added here needs one more zero in
        // both filters and a column of the same name in the inner SELECT.
        const std::string counters =
            "sale_legs || ' ' || purchase_legs || ' ' || received_paise || ' ' || paid_paise || ' ' ||"
            " credit_note_paise || ' ' || debit_note_paise || ' ' || settled_sale_paise || ' ' || settled_purchase_paise"
            " || ' ' || own_debit_paise || ' ' || own_credit_paise";
        // Builds a subquery that reads the live invoices of one type matching the settlement row,
        // so the query around it must expose company_id, fy_id and doc_number under the alias s.
        // An aggregate without GROUP BY returns one row even when nothing matches: the sum then
        // falls back to 0 through IFNULL, and MIN(doc_date) stays NULL and is printed as '-'.
        const auto invoices = [](const char* type, const char* aggregate) {
            return std::string("(SELECT ") + aggregate + " FROM invoice i WHERE i.company_id = s.company_id"
                   " AND i.fy_id = s.fy_id AND i.doc_number = s.doc_number AND i.doc_type = '" + type +
                   "' AND i.is_deleted = 0)";
        };
        // When the reference matches an invoice id, the LEFT JOIN supplies that invoice's year and
        // number, so a payment posted a year later still counts under the invoice's own year.
        // Otherwise the voucher's year and the reference itself are used. Take a sale of 1000 and
        // a receipt of 400, each with a single leg carrying the party, on the party's own account.
        // The counters read "1 0 400 0 0 0 400 1000 1000 400": the sale's debit also counts in
        // settled_purchase_paise, which leaves out PURCHASE vouchers only.
        compare(db, "settlement",
                "SELECT company_id || '/' || fy_id || '/' || doc_number || '/' || party_account_id AS k, " + counters +
                    settled + " FROM invoice_settlement WHERE " + counters + " <> '0 0 0 0 0 0 0 0 0 0'",
                "SELECT company_id || '/' || fy_id || '/' || doc_number || '/' || party_account_id AS k, " + counters +
                    settled + " FROM (SELECT s.*, " + invoices("SALE", "IFNULL(SUM(payable_amount_paise), 0)") +
                    " AS sale_payable_paise, " + invoices("SALE", "MIN(doc_date)") + " AS sale_date, " +
                    invoices("PURCHASE", "IFNULL(SUM(payable_amount_paise), 0)") + " AS purchase_payable_paise, " +
                    invoices("PURCHASE", "MIN(doc_date)") + " AS purchase_date FROM ("
                    // A voucher names an invoice of its own year by number, of another by id.
                    "SELECT t.company_id, IFNULL(r.fy_id, t.fy_id) AS fy_id,"
                    " IFNULL(r.doc_number, t.invoice_ref_no) AS doc_number, l.party_account_id,"
                    " SUM(t.transaction_type = 'SALE') AS sale_legs, SUM(t.transaction_type = 'PURCHASE') AS purchase_legs,"
                    " SUM(CASE WHEN t.transaction_type = 'PAYMENT_RECEIVED' THEN IFNULL(l.credit_paise, 0) ELSE 0 END) AS received_paise,"
                    " SUM(CASE WHEN t.transaction_type = 'PAYMENT_OUT' THEN IFNULL(l.debit_paise, 0) ELSE 0 END) AS paid_paise,"
                    " SUM(CASE WHEN t.transaction_type = 'CREDIT_NOTE' THEN IFNULL(l.credit_paise, 0) ELSE 0 END) AS credit_note_paise,"
                    " SUM(CASE WHEN t.transaction_type = 'DEBIT_NOTE' THEN IFNULL(l.debit_paise, 0) ELSE 0 END) AS debit_note_paise,"
                    " SUM(CASE WHEN l.account_id = l.party_account_id AND t.transaction_type <> 'SALE'"
                    " THEN IFNULL(l.credit_paise, 0) ELSE 0 END) AS settled_sale_paise,"
                    " SUM(CASE WHEN l.account_id = l.party_account_id AND t.transaction_type <> 'PURCHASE'"
                    " THEN IFNULL(l.debit_paise, 0) ELSE 0 END) AS settled_purchase_paise,"
                    " SUM(CASE WHEN l.account_id = l.party_account_id THEN IFNULL(l.debit_paise, 0) ELSE 0 END)"
                    " AS own_debit_paise,"
                    " SUM(CASE WHEN l.account_id = l.party_account_id THEN IFNULL(l.credit_paise, 0) ELSE 0 END)"
                    " AS own_credit_paise"
                    " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                    " LEFT JOIN invoice r ON r.doc_id = t.invoice_ref_no AND r.company_id = t.company_id"
                    " WHERE t.is_deleted = 0 AND l.is_deleted = 0 AND t.invoice_ref_no IS NOT NULL"
                    " AND l.party_account_id IS NOT NULL GROUP BY 1, 2, 3, 4) s) WHERE " + counters + " <> '0 0 0 0 0 0 0 0 0 0'",
                found);
        // Nets each party account within a year first, then sums the positive and the negative
        // nets apart. Parties at 500 and -200 give "500 200", not 300 on one side. MAX with two
        // arguments is SQLite's per-row function, and SUM is the aggregate around it. HAVING drops
        // years in which every party is settled, to match the filter on the summary side.
        compare(db, "party year totals",
                "SELECT company_id || '/' || fy_id AS k, receivable_paise || ' ' || payable_paise AS v"
                " FROM party_year_total WHERE receivable_paise <> 0 OR payable_paise <> 0",
                "SELECT company_id || '/' || fy_id AS k, SUM(MAX(net, 0)) || ' ' || SUM(MAX(-net, 0)) AS v FROM ("
                "SELECT a.company_id, t.fy_id, SUM(IFNULL(l.debit_paise, 0)) - SUM(IFNULL(l.credit_paise, 0)) AS net"
                " FROM account a JOIN transaction_line l ON l.party_account_id = a.account_id"
                " JOIN transactions t ON t.transaction_id = l.transaction_id"
                " WHERE t.is_deleted = 0 AND l.is_deleted = 0 AND a.account_id <> ''"
                " GROUP BY a.account_id, t.fy_id)"
                " GROUP BY company_id, fy_id HAVING SUM(MAX(net, 0)) <> 0 OR SUM(MAX(-net, 0)) <> 0",
                found);
        // The bounds are inclusive and may be wider than the invoices need. The inner join passes
        // over invoices whose day has no summary row, which the invoice day comparison above
        // already reports. One row comes back per invoice outside, so a day can be listed more
        // than once.
        for (const Json& row : db.query(
                 "SELECT d.day FROM invoice_day_total d JOIN invoice i ON i.company_id = d.company_id"
                 " AND i.fy_id = d.fy_id AND IFNULL(i.doc_type, '') = d.doc_type AND i.is_deleted = 0"
                 " AND date(i.doc_date / 1000.0, 'unixepoch', 'localtime') = d.day"
                 " WHERE i.doc_date NOT BETWEEN d.first_date AND d.last_date")) {
            found.push_back("invoice day " + row.at("day").get<std::string>() + " has an invoice outside its bounds");
        }
        return found;
    }

private:
    // Each query must return text columns k and v, with k unique within its result, because a
    // repeated key would overwrite the earlier row in the map.
    static void compare(DbSession& db, const std::string& what, const std::string& summarySql,
                        const std::string& fullSql, std::vector<std::string>& found) {
        std::map<std::string, std::string> summary;
        for (const Json& row : db.query(summarySql)) summary[row.at("k").get<std::string>()] = row.at("v").get<std::string>();
        std::map<std::string, std::string> full;
        for (const Json& row : db.query(fullSql)) full[row.at("k").get<std::string>()] = row.at("v").get<std::string>();
        // This pass finds missing and differing rows, and the second one only keys the full side
        // lacks, so a key is reported at most once.
        for (const auto& [key, value] : full) {
            const auto it = summary.find(key);
            if (it == summary.end() || it->second != value) {
                found.push_back(what + " " + key + ": summary " + (it == summary.end() ? "missing" : it->second) +
                                ", full " + value);
            }
        }
        for (const auto& [key, value] : summary) {
            if (full.count(key) == 0) found.push_back(what + " " + key + ": summary " + value + " left over");
        }
    }

    // SUM over no rows and unset amounts arrive as null and count as zero.
    static std::int64_t asInt(const Json& value) {
        return value.is_null() ? 0 : value.get<std::int64_t>();
    }

    static void checkVouchers(DbSession& db, const std::string& companyId,
                              std::vector<std::string>& found) {
        // The LEFT JOIN keeps vouchers without any leg, and counting a column of the joined table
        // gives them 0 instead of 1.
        const auto rows = db.query(
            "SELECT t.voucher_no, COUNT(l.transaction_line_id) AS legs, "
            "COALESCE(SUM(l.debit_paise), 0) AS debits,"
            " COALESCE(SUM(l.credit_paise), 0) AS credits FROM transactions t"
            " LEFT JOIN transaction_line l ON l.transaction_id = t.transaction_id"
            " WHERE t.company_id = ? GROUP BY t.transaction_id",
            Json::array({companyId}));
        for (const Json& row : rows) {
            const std::string voucher = row.at("voucher_no").get<std::string>();
            if (asInt(row.at("legs")) < 2) {
                found.push_back("voucher " + voucher + " has " +
                                std::to_string(asInt(row.at("legs"))) + " legs");
            }
            // Independent of the leg count, so one voucher can give two lines: a single debit leg
            // of 100 is reported for having 1 legs and for debits 100 against credits 0.
            if (asInt(row.at("debits")) != asInt(row.at("credits"))) {
                found.push_back("voucher " + voucher + " debits " +
                                std::to_string(asInt(row.at("debits"))) + " != credits " +
                                std::to_string(asInt(row.at("credits"))));
            }
        }
    }

    static void checkLegs(DbSession& db, const std::string& companyId,
                          std::vector<std::string>& found) {
        // The subqueries count matching accounts instead of joining them, so a leg on an unknown
        // account stays in the result with a count of 0. Accounts are matched on the leg's own
        // company.
        const auto rows = db.query(
            "SELECT t.voucher_no, l.account_id, l.party_account_id, l.debit_paise, l.credit_paise,"
            " (SELECT COUNT(*) FROM account a WHERE a.account_id = l.account_id AND a.company_id = "
            "l.company_id)"
            " AS account_known,"
            " (SELECT COUNT(*) FROM account a WHERE a.account_id = l.party_account_id AND "
            "a.company_id = l.company_id)"
            " AS party_known"
            " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
            " WHERE l.company_id = ?",
            Json::array({companyId}));
        for (const Json& row : rows) {
            const std::string voucher = row.at("voucher_no").get<std::string>();
            const std::string account = row.at("account_id").get<std::string>();
            if (account.empty() || asInt(row.at("account_known")) == 0) {
                found.push_back("voucher " + voucher + " has a leg on unknown account '" + account +
                                "'");
            }
            // A null party account is allowed, as not every leg belongs to a party. An empty
            // string is not null and is looked up like any other id.
            if (!row.at("party_account_id").is_null() && asInt(row.at("party_known")) == 0) {
                found.push_back("voucher " + voucher + " names unknown party account '" +
                                row.at("party_account_id").get<std::string>() + "'");
            }
            const std::int64_t debit = asInt(row.at("debit_paise"));
            const std::int64_t credit = asInt(row.at("credit_paise"));
            // The equality holds when both sides are positive or neither is, which covers 0/0 and
            // 100/100. The sign tests are still needed for a pair such as 100/-5, where exactly
            // one side is positive.
            if ((debit > 0) == (credit > 0) || debit < 0 || credit < 0) {
                found.push_back("voucher " + voucher + " has a leg of debit " +
                                std::to_string(debit) + " credit " + std::to_string(credit));
            }
        }
    }

    static void checkStock(DbSession& db, const std::string& companyId,
                           std::vector<std::string>& found) {
        // Quantities are stored as text and added as Decimal, so fractions such as 2.5 do not pick
        // up floating-point error and the totals can be compared for equality.
        std::map<std::string, Decimal> summed;
        for (const Json& row :
             db.query("SELECT item_id, qty FROM stock_transaction WHERE company_id = ? AND is_deleted = 0",
                      Json::array({companyId}))) {
            summed[row.at("item_id").get<std::string>()] +=
                Decimal::parseOrThrow(row.at("qty").get<std::string>());
        }
        const auto reported = StockLedger::itemStocks(db, companyId);
        for (const auto& [itemId, quantity] : summed) {
            const auto it = reported.find(itemId);
            // An item the ledger does not list counts as zero, so movements of 5 and -5 agree with
            // a missing entry.
            const Decimal onHand = it == reported.end() ? Decimal{} : it->second;
            if (onHand != quantity) {
                found.push_back("item " + itemId + " on hand " + onHand.toString() +
                                " != movements " + quantity.toString());
            }
        }
        // The other direction: an item without live movements may still be listed, but only at
        // zero.
        for (const auto& [itemId, quantity] : reported) {
            if (summed.count(itemId) == 0 && !quantity.isZero()) {
                found.push_back("item " + itemId + " on hand " + quantity.toString() +
                                " without movements");
            }
        }
    }

    // Movement count, stock, and quantity and value of the cost-bearing movements (the incoming
    // ones, less the stock an outward challan's reversal brings back, and an inward challan's
    // reversal taking its cost out again), summed here row by row.
    static void checkStockTotals(DbSession& db, const std::string& companyId, std::vector<std::string>& found) {
        std::map<std::string, StockTotals::Totals> summed;
        for (const Json& row : db.query("SELECT item_id, qty, doc_type, unit_amount_paise FROM stock_transaction"
                                        " WHERE company_id = ? AND is_deleted = 0",
                                        Json::array({companyId}))) {
            StockTotals::Totals& totals = summed[row.at("item_id").get<std::string>()];
            const Decimal qty = Decimal::parseOrThrow(row.at("qty").get<std::string>());
            const std::string docType = row.at("doc_type").get<std::string>();
            ++totals.movements;
            totals.onHand += qty;
            // INWARD rows count with either sign, OUTWARD rows never, and other types only when
            // incoming. With INWARD 4 and -4, OUTWARD -3 and 3, a sale of -2 and a purchase of 10,
            // there are 6 movements, onHand is 8 and costQty is 10.
            if (docType == "INWARD" || (docType != "OUTWARD" && qty > Decimal{})) {
                totals.costQty += qty;
                // The amount is added as stored, without multiplying by the quantity, so it stands
                // for the whole movement.
                totals.costPaise += asInt(row.at("unit_amount_paise"));
            }
        }
        const auto kept = StockTotals::ofCompany(db, companyId);
        for (const auto& [itemId, totals] : summed) {
            const auto it = kept.find(itemId);
            // A missing row is a violation even when the movements cancel out to zero, because the
            // movement count is kept as well.
            if (it == kept.end()) {
                found.push_back("item " + itemId + " has movements but no kept totals");
                continue;
            }
            // Only the comparison is skipped: an inexact item must still have a row, which the
            // test above has already required.
            if (!it->second.exact) continue;  // the readers sum the movements instead (checkStock)
            const StockTotals::Totals& have = it->second.totals;
            if (have.movements != totals.movements || have.onHand != totals.onHand || have.costQty != totals.costQty ||
                have.costPaise != totals.costPaise) {
                found.push_back("item " + itemId + " kept totals " + std::to_string(have.movements) + "/" +
                                have.onHand.toString() + "/" + have.costQty.toString() + "/" +
                                std::to_string(have.costPaise) + " != movements " + std::to_string(totals.movements) +
                                "/" + totals.onHand.toString() + "/" + totals.costQty.toString() + "/" +
                                std::to_string(totals.costPaise));
            }
        }
        // Applies to zero rows as well, so the kept totals must drop an item once its last live
        // movement is gone.
        for (const auto& [itemId, row] : kept) {
            if (summed.count(itemId) == 0) found.push_back("item " + itemId + " has kept totals but no movements");
        }
    }
};

}  // namespace qv::test
