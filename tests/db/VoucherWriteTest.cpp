/*
 * Posts vouchers through VoucherBuilder into a fresh database and checks what the tables hold
 * afterwards. The fixture seeds two companies and a year for c1, then installs a recording marker
 * that notes which companies a posting marks. Each test builds a header and legs, writes them
 * inside inTransaction, and reads the rows back or counts them. A refused voucher must throw out
 * of the transaction and leave no rows and no mark. The last test needs no database and checks how
 * a payment mode picks the cash or bank account code.
 */
#include "db/ledger/TransactionRepo.h"

#include "base/AppError.h"
#include "db/ledger/AccountCacheService.h"
#include "db/DbError.h"
#include "VoucherTestSupport.h"
#include "RecordingMarker.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qv {
namespace {

class VoucherWriteTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    test::RecordingMarker marker;

    // Both companies own an account with the code CASH, so a leg naming cash2 can be told from one
    // naming an account that does not exist. The marker goes in last, so that seeding cannot add
    // to what it records.
    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
        files.seedYear("fy1", "c1", 0, 4'000'000'000'000);
        test::seedAccount(files.db(), "cash1", "c1", "CASH");
        test::seedAccount(files.db(), "sale1", "c1", "SALE", "Income");
        test::seedAccount(files.db(), "cash2", "c2", "CASH");
        SyncDirtyMarker::install(&marker);
    }
    // The marker is a member of the fixture, so it is uninstalled here, before it is destroyed and
    // the installed pointer is left dangling.
    void TearDown() override { SyncDirtyMarker::install(nullptr); }

    // The table name is joined into the SQL, so pass literal names only. COUNT(*) gives a row even
    // for an empty table, so the result can be dereferenced.
    std::int64_t count(const std::string& table) {
        return files.db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }
};

TEST_F(VoucherWriteTest, BalancedVoucherIsStoredWithItsLegsAndMarksTheCompany) {
    VoucherBuilder voucher(test::voucherHeader("INV-1", "SALE", 1000, "INV-1"));
    voucher.debit("cash1", 11800, {.description = "Cash sale"}).credit("sale1", 11800, {.partyAccountId = "p1"});

    const std::string id = files.db().inTransaction([&](Txn& txn) { return voucher.write(txn); });

    auto header = files.db().queryOne("SELECT * FROM transactions WHERE transaction_id = ?", {id});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->at("voucher_no"), "INV-1");
    EXPECT_EQ(header->at("sync_version"), 1);
    // Sorting by debit puts the 11800 debit leg first and the credit leg, with a debit of 0,
    // second, so the indexes below are fixed.
    auto legs = files.db().query(
        "SELECT account_id, debit_paise, credit_paise, party_account_id, company_id FROM transaction_line"
        " WHERE transaction_id = ? ORDER BY debit_paise DESC",
        {id});
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0], (Json{{"account_id", "cash1"}, {"debit_paise", 11800}, {"credit_paise", 0},
                             {"party_account_id", nullptr}, {"company_id", "c1"}}));
    EXPECT_EQ(legs[1].at("party_account_id"), "p1");
    // The whole list is compared: one posting of a header and two legs marks c1 once and c2 not at
    // all.
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});
}

TEST_F(VoucherWriteTest, UnsoundVouchersAreRefusedAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(VoucherBuilder&)> legs;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unbalanced", [](VoucherBuilder& v) { v.debit("cash1", 100).credit("sale1", 99); },
         "Voucher does not balance: debits 100 paise, credits 99 paise"},
        {"empty account", [](VoucherBuilder& v) { v.debit("", 100).credit("sale1", 100); },
         "Voucher leg has no account"},
        {"unknown account", [](VoucherBuilder& v) { v.debit("ghost", 100).credit("sale1", 100); },
         "Account ghost not found"},
        {"other company's account", [](VoucherBuilder& v) { v.debit("cash2", 100).credit("sale1", 100); },
         "Account cash2 not found"},
        {"no legs", [](VoucherBuilder&) {}, "Voucher has no legs"},
    };
    // Each case gets a new builder but the same voucher number, which works because no earlier
    // case leaves a row. ADD_FAILURE does not stop the loop, so the remaining cases still run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherBuilder voucher(test::voucherHeader("V-1", "JOURNAL", 1000));
        c.legs(voucher);
        try {
            files.db().inTransaction([&](Txn& txn) { voucher.write(txn); });
            ADD_FAILURE() << "voucher was accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_EQ(count("transactions"), 0);
    EXPECT_EQ(count("transaction_line"), 0);
    EXPECT_TRUE(marker.marked.empty());
}

TEST_F(VoucherWriteTest, LegsWrittenDirectlyAreCheckedToo) {
    VoucherBuilder voucher(test::voucherHeader("V-1", "JOURNAL", 1000));
    voucher.debit("cash1", 100).credit("sale1", 50);
    // Skips VoucherBuilder::write and calls the repository itself with debits of 100 against
    // credits of 50. The header goes in before the legs, so the zero counts below also show that a
    // failure rolls the header back.
    EXPECT_THROW(files.db().inTransaction([&](Txn& txn) {
        TransactionRepo::createTransaction(txn, voucher.header());
        TransactionRepo::createTransactionLines(txn, voucher.legs());
    }),
                 AppError);
    EXPECT_EQ(count("transactions"), 0);
    EXPECT_EQ(count("transaction_line"), 0);
}

TEST_F(VoucherWriteTest, RepeatedVoucherNumberInTheYearFailsTheSecondPosting) {
    auto post = [&](const std::string& no) {
        VoucherBuilder voucher(test::voucherHeader(no, "JOURNAL", 1000));
        voucher.debit("cash1", 100).credit("sale1", 100);
        files.db().inTransaction([&](Txn& txn) { voucher.write(txn); });
    };
    post("JV-1");
    // The second posting is sound in itself and fails only on its repeated number, as a DbError.
    // The first was committed in its own transaction, so its one header and two legs stay.
    EXPECT_THROW(post("JV-1"), DbError);
    EXPECT_EQ(count("transactions"), 1);
    EXPECT_EQ(count("transaction_line"), 2);
}

TEST(VoucherBuilderTest, CashModeBooksCashAndEveryOtherModeTheBank) {
    for (const char* mode : {"Bank", "UPI", "None", ""}) {
        EXPECT_EQ(VoucherBuilder::cashOrBankCode(mode), "BANK") << mode;
    }
    EXPECT_EQ(VoucherBuilder::cashOrBankCode("Cash"), "CASH");
}

}  // namespace
}  // namespace qv
