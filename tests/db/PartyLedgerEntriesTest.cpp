/*
 * Fills a test database with generated books and compares the party_ledger_entry table with the
 * same figures added up afresh from the transaction lines. It does so once after generation and
 * once after a series of plain SQL changes to vouchers and legs. The test never writes to
 * party_ledger_entry itself, so the table has to follow those changes on its own.
 */
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// The party ledger's running table against the aggregate it stands for, after every kind of
// change a voucher can go through.
class PartyLedgerEntriesTest : public ::testing::Test {
protected:
    void SetUp() override { summary_ = SyntheticBooks(31).generate(40); }

    // Must give the same column names and the same order as aggregate(), since the two lists are
    // compared row by row.
    std::vector<Json> kept() {
        return files_.db().query(
            "SELECT party_account_id, fy_id, company_id, transaction_date, transaction_id, debit_paise, credit_paise,"
            " legs FROM party_ledger_entry ORDER BY 1, 2, 3, 4, 5");
    }
    // Leaves out deleted vouchers, deleted legs and legs whose party is null or empty.
    std::vector<Json> aggregate() {
        return files_.db().query(
            "SELECT l.party_account_id, t.fy_id, t.company_id, t.transaction_date, t.transaction_id,"
            " SUM(l.debit_paise) AS debit_paise, SUM(l.credit_paise) AS credit_paise, COUNT(*) AS legs"
            " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
            " WHERE t.is_deleted = 0 AND l.is_deleted = 0 AND IFNULL(l.party_account_id, '') <> ''"
            " GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5");
    }
    // Counts from 0 and searches afresh on each call. It ignores is_deleted, so voucher 0 is found
    // again after it was marked deleted.
    std::string voucherWithPartyLeg(int nth) {
        return files_.db()
            .queryOne("SELECT DISTINCT transaction_id FROM transaction_line WHERE party_account_id IS NOT NULL"
                      " ORDER BY transaction_id LIMIT 1 OFFSET ?",
                      Json::array({nth}))
            ->at("transaction_id")
            .get<std::string>();
    }

    TestDatabase files_;
    BooksSummary summary_;
};

TEST_F(PartyLedgerEntriesTest, StaysEqualToTheLegsThroughDeletionsDateChangesAndLegEdits) {
    // Two empty lists would also be equal, so the table must hold entries first.
    ASSERT_GT(kept().size(), 40u);
    EXPECT_EQ(kept(), aggregate());

    Database& db = files_.db();
    db.execute("UPDATE transactions SET is_deleted = 1 WHERE transaction_id = ?", Json::array({voucherWithPartyLeg(0)}));
    // One day later in milliseconds. The date is part of the grouping, so the entry itself has to
    // move.
    db.execute("UPDATE transactions SET transaction_date = transaction_date + 86400000 WHERE transaction_id = ?",
               Json::array({voucherWithPartyLeg(1)}));
    // A leg moved off the party, and a whole voucher's legs removed.
    db.execute("UPDATE transaction_line SET party_account_id = NULL WHERE transaction_line_id = (SELECT"
               " transaction_line_id FROM transaction_line WHERE transaction_id = ? AND party_account_id IS NOT NULL"
               " LIMIT 1)",
               Json::array({voucherWithPartyLeg(2)}));
    db.execute("DELETE FROM transaction_line WHERE transaction_id = ?", Json::array({voucherWithPartyLeg(3)}));
    // A party leg marked deleted on its voucher that stays, as a pull may bring it.
    db.execute("UPDATE transaction_line SET is_deleted = 1 WHERE transaction_line_id = (SELECT"
               " transaction_line_id FROM transaction_line WHERE transaction_id = ? AND party_account_id IS NOT NULL"
               " LIMIT 1)",
               Json::array({voucherWithPartyLeg(4)}));
    // Restoring the voucher must bring back the entries its deletion took away.
    db.execute("UPDATE transactions SET is_deleted = 0 WHERE transaction_id = ?", Json::array({voucherWithPartyLeg(0)}));

    EXPECT_EQ(kept(), aggregate());
    // The aggregate has no group without legs, so an entry must go with its last leg.
    EXPECT_TRUE(db.query("SELECT 1 FROM party_ledger_entry WHERE legs = 0").empty());
}

}  // namespace
}  // namespace qv::test
