/*
 * Checks that stored summaries agree with figures counted afresh from the vouchers, legs and
 * invoices. The fixture generates books, and disturb makes one random direct write to them; the
 * tests run it many times, then ask BooksInvariants for violations or compare the repos' figures
 * with plain SQL over the legs. Triggers in the database keep the summaries in step with the rows.
 * The last test drops two of them, lets the summaries fall behind and expects the next open of the
 * file to put them right.
 */
#include "BooksInvariants.h"
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/reports/MiscRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {
namespace {

using ::testing::IsEmpty;

// Books posted through the real engine, then disturbed the way other writers reach the file:
// vouchers, legs and invoices deleted softly and for good, rows rewritten whole as a sync pull
// writes them (INSERT OR REPLACE, a deletion included), legs moved between parties and years,
// invoices redated.
class LedgerSummariesTest : public ::testing::Test {
protected:
    // Must stay above books, whose initialiser writes into this database.
    TestDatabase files;
    BooksSummary books = SyntheticBooks(77).generate(120);
    // The fixed seed repeats the same sequence of draws on each run with the same standard
    // library.
    std::mt19937 rng{20250401};

    void SetUp() override {
        // A second year for vouchers to move into.
        files.seedYear("fy-other", books.companyId, 0, 1000);
    }

    Database& db() { return files.db(); }

    // Takes the first field of each row as text, so the query should select a single text column.
    std::vector<std::string> ids(const std::string& sql) {
        std::vector<std::string> out;
        for (const Json& row : db().query(sql)) out.push_back(row.begin()->get<std::string>());
        return out;
    }
    std::string anyOf(const std::vector<std::string>& from) {
        // Both bounds are inclusive, hence size() - 1. For an empty list that would wrap round to
        // the largest size_t, so callers must pass at least one id.
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    }

    // One random direct write; the legs' constraints still hold, as they do for any real writer.
    void disturb() {
        // The ids are read again on each call, because earlier calls may have removed rows for
        // good. Rows marked deleted are not filtered out, so a later call can pick one and restore
        // it.
        const auto vouchers = ids("SELECT transaction_id FROM transactions");
        const auto legs = ids("SELECT transaction_line_id FROM transaction_line");
        const auto invoices = ids("SELECT doc_id FROM invoice");
        const auto parties = ids("SELECT account_id FROM party WHERE account_id IS NOT NULL");
        // The draw is 0 to 13 inclusive. 8 has no case of its own and lands in default, so
        // removing a whole voucher has one chance in fourteen, like the others.
        switch (std::uniform_int_distribution<int>(0, 13)(rng)) {
        case 0:
            // 1 - is_deleted turns 0 into 1 and 1 into 0, so one case both deletes and restores.
            // The legs are not touched: the summaries have to follow from the header alone.
            db().execute("UPDATE transactions SET is_deleted = 1 - is_deleted WHERE transaction_id = ?",
                         Json::array({anyOf(vouchers)}));
            break;
        case 1:
            // The other legs stay, so the voucher no longer balances; the summaries must still
            // match the legs that are left.
            db().execute("DELETE FROM transaction_line WHERE transaction_line_id = ?", Json::array({anyOf(legs)}));
            break;
        case 2:  // a pulled voucher header, now of the other year
            // REPLACE removes the old row and inserts a new one, and SQLite fires delete triggers
            // for that removal only when recursive_triggers is on, so this differs from a plain
            // update. The values are matched to the table's columns by position: a column added to
            // transactions needs its place here too, and likewise for the rewritten legs in cases
            // 3 and 13.
            db().execute("INSERT OR REPLACE INTO transactions SELECT transaction_id, company_id,"
                         " (SELECT fy_id FROM financial_year WHERE fy_id <> t.fy_id LIMIT 1), voucher_no || 'x',"
                         " invoice_ref_no, transaction_type, payment_mode, transaction_date, description, created_by,"
                         " group_id, is_reversed, is_deleted, created_at, updated_at + 1, sync_version + 1, 'other'"
                         " FROM transactions t WHERE transaction_id = ?",
                         Json::array({anyOf(vouchers)}));
            break;
        case 3:  // a pulled leg with another amount and party
            // The first parameter lands in party_account_id, so the old party must lose the old
            // amount and the new party gain the new one. Multiplying both sides keeps a zero side
            // at zero: debit 500 and credit 0 become 1500 and 0.
            db().execute("INSERT OR REPLACE INTO transaction_line SELECT transaction_line_id, transaction_id,"
                         " company_id, account_id, ?, debit_paise * 3, credit_paise * 3, description, tax_code,"
                         " is_deleted, created_at, updated_at + 1, sync_version + 1, 'other'"
                         " FROM transaction_line WHERE transaction_line_id = ?",
                         Json::array({anyOf(parties), anyOf(legs)}));
            break;
        case 4:
            // Moves the leg onto its party's own account while the party stays the same. If the
            // leg drawn has no party, nothing is written.
            db().execute("UPDATE transaction_line SET account_id = party_account_id WHERE transaction_line_id = ?"
                         " AND party_account_id IS NOT NULL",
                         Json::array({anyOf(legs)}));
            break;
        case 5:
            // 40000000 ms is a little over eleven hours, so some invoices pass into the next day
            // and others stay on theirs; the amount changes in both cases.
            db().execute("UPDATE invoice SET doc_date = doc_date + 40000000, payable_amount_paise = "
                         "payable_amount_paise + 7 WHERE doc_id = ?",
                         Json::array({anyOf(invoices)}));
            break;
        case 6:
            db().execute("UPDATE invoice SET is_deleted = 1 - is_deleted WHERE doc_id = ?",
                         Json::array({anyOf(invoices)}));
            break;
        case 7:  // a pulled invoice of the other kind
            // This rewrites the row with its own values, which must leave the totals as they were.
            // The update after it then moves the invoice between sales and purchases.
            db().execute("INSERT OR REPLACE INTO invoice SELECT * FROM invoice WHERE doc_id = ?",
                         Json::array({anyOf(invoices)}));
            db().execute("UPDATE invoice SET doc_type = CASE doc_type WHEN 'SALE' THEN 'PURCHASE' ELSE 'SALE' END"
                         " WHERE doc_id = ?",
                         Json::array({anyOf(invoices)}));
            break;
        case 9:  // a party deactivated or restored
            db().execute("UPDATE account SET is_active = 1 - is_active WHERE account_id = ?", Json::array({anyOf(parties)}));
            break;
        case 10:  // a pulled account, rewritten whole
            // The row goes out and comes back with the same values, so the figures kept for this
            // account must survive the replacement.
            db().execute("INSERT OR REPLACE INTO account SELECT * FROM account WHERE account_id = ?",
                         Json::array({anyOf(parties)}));
            break;
        case 11:  // a voucher that now names another invoice, as a receipt
            // Type and invoice number change in one update, so the voucher must stop settling the
            // old invoice and start settling the new one. SQLite's own random() picks the invoice,
            // not the seeded rng.
            db().execute("UPDATE transactions SET transaction_type = 'PAYMENT_RECEIVED', invoice_ref_no ="
                         " (SELECT doc_number FROM invoice ORDER BY random() LIMIT 1) WHERE transaction_id = ?",
                         Json::array({anyOf(vouchers)}));
            break;
        case 12:  // one leg marked deleted, or restored, on its own
            // A leg counts only while neither it nor its voucher is marked deleted; case 0 flips
            // the voucher's mark and this one the leg's.
            db().execute("UPDATE transaction_line SET is_deleted = 1 - is_deleted WHERE transaction_line_id = ?",
                         Json::array({anyOf(legs)}));
            break;
        case 13:  // a pulled deletion of a leg: the row rewritten whole, marked deleted
            // The literal 1 stands in the place of is_deleted, and the amounts are copied
            // unchanged. A leg that was already marked must not be taken off a second time.
            db().execute("INSERT OR REPLACE INTO transaction_line SELECT transaction_line_id, transaction_id,"
                         " company_id, account_id, party_account_id, debit_paise, credit_paise, description, tax_code,"
                         " 1, created_at, updated_at + 1, sync_version + 1, 'other'"
                         " FROM transaction_line WHERE transaction_line_id = ?",
                         Json::array({anyOf(legs)}));
            break;
        default:  // a voucher removed for good, legs first as the foreign keys require
            // Drawn once and kept, because both deletes must name the same voucher.
            const std::string voucher = anyOf(vouchers);
            db().execute("DELETE FROM transaction_line WHERE transaction_id = ?", Json::array({voucher}));
            db().execute("DELETE FROM transactions WHERE transaction_id = ?", Json::array({voucher}));
            break;
        }
    }
};

TEST_F(LedgerSummariesTest, SummariesStayEqualToTheFullAggregatesUnderEveryKindOfWrite) {
    // Checked before any disturbance, so that a failure here points to ordinary posting and not to
    // the direct writes.
    ASSERT_THAT(BooksInvariants::summaryViolations(db()), IsEmpty());
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i) disturb();
        // Each round also posts through the engine on top of the disturbed rows. The books already
        // exist, so attach is called before posting, and generate is not.
        SyntheticBooks more(1000 + round);
        more.attach();
        for (int i = 0; i < 3; ++i) more.postSaleInvoice();
        ASSERT_THAT(BooksInvariants::summaryViolations(db()), IsEmpty()) << "round " << round;
    }
}

TEST_F(LedgerSummariesTest, FiguresReadFromSummariesMatchTheLegs) {
    for (int i = 0; i < 60; ++i) disturb();
    const std::string& company = books.companyId;
    const std::string& year = books.fyId;
    // Runs a query for a single figure. SUM over no rows gives SQL NULL, which is not an integer,
    // so it is read as 0, as is a missing row.
    const auto fromLegs = [&](const std::string& sql, const Json& params) {
        const auto row = db().queryOne(sql, params);
        return row && row->begin()->is_number_integer() ? row->begin()->get<std::int64_t>() : 0;
    };
    // Nets each party first, debits less credits; the sign then decides the side. Parties at +300
    // and -100 give receivables of 300 and payables of 100, not a single 200. ?1 and ?2 take the
    // company and the year.
    const char* const partyNets =
        "SELECT a.account_id, SUM(l.debit_paise) - SUM(l.credit_paise) AS net FROM account a"
        " JOIN transaction_line l ON l.party_account_id = a.account_id"
        " JOIN transactions t ON t.transaction_id = l.transaction_id"
        " WHERE a.company_id = ?1 AND t.fy_id = ?2 AND t.is_deleted = 0 AND l.is_deleted = 0"
        " GROUP BY a.account_id";
    EXPECT_EQ(MiscRepo::getReceivables(company, year),
              fromLegs(std::string("SELECT SUM(net) FROM (") + partyNets + ") WHERE net > 0", Json::array({company, year})));
    EXPECT_EQ(MiscRepo::getPayables(company, year),
              fromLegs(std::string("SELECT -SUM(net) FROM (") + partyNets + ") WHERE net < 0", Json::array({company, year})));
    // Cash is summed over all years, so unlike the figures around it this one has no fy_id
    // condition.
    EXPECT_EQ(TransactionRepo::getTotalCashBalance(company),
              fromLegs("SELECT SUM(l.debit_paise) - SUM(l.credit_paise) FROM transaction_line l"
                       " JOIN transactions t ON t.transaction_id = l.transaction_id"
                       " JOIN account a ON a.account_id = l.account_id"
                       " WHERE t.company_id = ? AND a.account_code = 'CASH' AND t.is_deleted = 0 AND l.is_deleted = 0",
                       Json::array({company})));
    EXPECT_EQ(MiscRepo::getInvoiceCount(company, year),
              fromLegs("SELECT COUNT(*) FROM invoice WHERE company_id = ? AND fy_id = ? AND doc_type = 'SALE'"
                       " AND is_deleted = 0",
                       Json::array({company, year})));
    for (const Json& party : db().query("SELECT party_id, account_id FROM party WHERE company_id = ?", Json::array({company}))) {
        const std::string account = party.at("account_id").get<std::string>();
        const std::int64_t net =
            fromLegs("SELECT SUM(l.debit_paise) - SUM(l.credit_paise) FROM transaction_line l"
                     " JOIN transactions t ON t.transaction_id = l.transaction_id"
                     " WHERE l.party_account_id = ? AND t.company_id = ? AND t.fy_id = ? AND t.is_deleted = 0"
                     " AND l.is_deleted = 0",
                     Json::array({account, company, year}));
        const std::int64_t advancePaid =
            fromLegs("SELECT SUM(l.debit_paise) - SUM(l.credit_paise) FROM transaction_line l"
                     " JOIN transactions t ON t.transaction_id = l.transaction_id"
                     " JOIN account a ON a.account_id = l.account_id AND a.account_code = 'SUP_ADVANCE'"
                     " WHERE l.party_account_id = ? AND t.company_id = ? AND t.fy_id = ? AND t.is_deleted = 0",
                     Json::array({account, company, year}));
        EXPECT_EQ(TransactionRepo::getSupplierAdvanceBalance(company, year, account), advancePaid) << account;
        EXPECT_EQ(PartyRepo::getPartyBalance(party.at("party_id").get<std::string>(), year, company), net) << account;
    }
}

// The invoice list reads each invoice's outstanding from the settlement totals; on books with
// receipts, payments, notes and advances (and after pulled deletions of some of their legs) that
// figure is the one the walk over the party's legs gives.
TEST_F(LedgerSummariesTest, SettledOutstandingOfEveryInvoiceIsTheLegWalk) {
    // Compares the two readings for each numbered invoice, and returns how many invoices there
    // were and how many had an outstanding other than zero.
    const auto compareAll = [&] {
        const auto invoices = db().query(
            "SELECT i.doc_number, i.fy_id, p.account_id FROM invoice i JOIN party p ON p.party_id = i.party_id"
            " WHERE i.company_id = ? AND i.doc_number IS NOT NULL",
            Json::array({books.companyId}));
        int owing = 0;
        for (const Json& row : invoices) {
            const std::string account = row.at("account_id").get<std::string>();
            const std::string number = row.at("doc_number").get<std::string>();
            const std::string year = row.at("fy_id").get<std::string>();
            const std::int64_t walked = TransactionRepo::getInvoiceOutstanding(account, number, year, books.companyId);
            EXPECT_EQ(TransactionRepo::getSettledOutstanding(account, number, year, books.companyId), walked) << number;
            owing += walked != 0 ? 1 : 0;
        }
        return std::pair{invoices.size(), owing};
    };
    const auto [invoices, owing] = compareAll();
    ASSERT_GT(invoices, 50u);
    // Open and settled invoices must both occur, or a reading that is right for only one kind
    // could pass.
    EXPECT_GT(owing, 0);
    EXPECT_LT(owing, static_cast<int>(invoices));
    // At least one receipt or note must name an invoice, or there would be little settlement to
    // compare.
    ASSERT_GT(db().queryOne("SELECT COUNT(*) AS n FROM transactions WHERE transaction_type IN"
                            " ('PAYMENT_RECEIVED', 'CREDIT_NOTE', 'DEBIT_NOTE') AND invoice_ref_no IS NOT NULL")
                  ->at("n")
                  .get<int>(),
              0);
    // Picks legs booked on the party's own account in vouchers that name an invoice. Sorting by
    // rowid % 7 takes rowids divisible by 7 first, which spreads the 25 over the books instead of
    // taking the oldest.
    db().execute("UPDATE transaction_line SET is_deleted = 1 WHERE transaction_line_id IN (SELECT l.transaction_line_id"
                 " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                 " WHERE l.account_id = l.party_account_id AND t.invoice_ref_no IS NOT NULL ORDER BY l.rowid % 7 LIMIT 25)");
    compareAll();
}

// A file last written without the summaries' triggers (an older program, another tool) gets
// them counted again when it is next opened.
TEST_F(LedgerSummariesTest, AnOpenRebuildsSummariesOfAnotherLayout) {
    // With these two triggers gone, the legs and invoices inserted below are not counted as they
    // are written.
    db().execute("DROP TRIGGER ledger_leg_insert");
    db().execute("DROP TRIGGER invoice_day_insert");
    // A layout name that no longer matches is the sign by which the next open can tell that a
    // recount is due.
    db().execute("UPDATE local_summary_layout SET layout = 'old'");
    {
        // The block ends the life of this object before the file is opened again.
        SyntheticBooks more(5);
        more.attach();
        for (int i = 0; i < 3; ++i) more.postSaleInvoice();
    }
    for (int i = 0; i < 5; ++i) disturb();
    // The path is the same as before; setting it again stands for the next open of the file.
    AppDatabase::instance().setPath(files.filePath());
    EXPECT_THAT(BooksInvariants::summaryViolations(db()), IsEmpty());
    // The trigger must be back as well, or the recounted figures would fall behind at the next
    // insert.
    EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'ledger_leg_insert'")->at("n"), 1);
}

}  // namespace
}  // namespace qv::test
