/*
 * Checks the ledger queries by posting small vouchers through VoucherBuilder and comparing what
 * TransactionRepo and BroughtForward read back. The fixture seeds one company, one very wide
 * financial year, the ledger accounts and three parties, each with an account of its own. Vouchers
 * are tied to invoices by the reference number given to post, and to parties by the party account
 * on a leg. Amounts are in paise and dates in epoch milliseconds, so the expected figures can be
 * added up by hand from the legs.
 */
#include "db/ledger/TransactionRepo.h"

#include "base/LocalTime.h"
#include "db/reports/ReportRepo.h"
#include "db/years/BroughtForward.h"
#include "support/FixedClock.h"
#include "VoucherTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// One day in milliseconds, 86,400,000, the unit of the voucher dates.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// One side of a voucher, with either debit or credit above zero. The party is given by its
// account, such as AR1, and not by its party id, such as pa1; left empty, the leg belongs to no
// party.
struct Leg {
    std::string account;
    std::int64_t debit;
    std::int64_t credit;
    std::string party{};
};

class TransactionRepoQueryTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    // Local midnight of 10 June 2025.
    const std::int64_t day = ReportRepo::localDayStart(1749556800000);

    void SetUp() override {
        files.seedCompany("c1");
        // The year runs from the epoch to far beyond the test day, so vouchers dated around that
        // day lie inside it.
        files.seedYear("fy1", "c1", 0, 4'000'000'000'000);
        for (const char* code : {"CASH", "BANK", "SALE", "PURCHASE", "GST_OUTPUT", "CUST_ADVANCE", "SUP_ADVANCE"}) {
            test::seedAccount(files.db(), code, "c1", code);
        }
        addParty("pa1", "Asha Traders", "AR1");
        addParty("pa2", "Zeta Stores", "AR2");
        addParty("ps1", "Supply Co", "AP1");
    }

    void addParty(const std::string& id, const std::string& name, const std::string& accountId) {
        // The account is created first because the party row points to it through account_id.
        test::seedAccount(files.db(), accountId, "c1", accountId);
        files.db().insert("party", {{"party_id", id}, {"company_id", "c1"}, {"party_name", name},
                                    {"party_mobile", id}, {"account_id", accountId}, {"created_at", 0},
                                    {"updated_at", 0}, {"device_id", "dev"}});
    }

    // Builds a voucher and writes it in one transaction, so its header and legs are stored
    // together or not at all. A leg with a debit above zero is posted as a debit and its credit is
    // ignored; any other leg is posted as a credit.
    void post(const std::string& no, const std::string& type, std::int64_t date, const std::vector<Leg>& legs,
              const std::string& ref = {}, const std::string& fyId = "fy1") {
        Transactions header = test::voucherHeader(no, type, date, ref);
        header.fyId = fyId;
        VoucherBuilder voucher(header);
        for (const auto& leg : legs) {
            VoucherLegInfo info;
            if (!leg.party.empty()) {
                info.partyAccountId = leg.party;
            }
            if (leg.debit > 0) {
                voucher.debit(leg.account, leg.debit, info);
            } else {
                voucher.credit(leg.account, leg.credit, info);
            }
        }
        files.db().inTransaction([&](Txn& txn) { voucher.write(txn); });
    }

    // Stores the invoice row alone and posts nothing to the ledger. The id is the number with a
    // prefix, so INV-4 becomes doc-INV-4, which the pending-invoice tests expect back as
    // invoice_id.
    void addInvoice(const std::string& no, const std::string& docType, std::int64_t docDate, std::int64_t payable) {
        files.db().insert("invoice",
                          {{"doc_id", "doc-" + no}, {"company_id", "c1"}, {"fy_id", "fy1"}, {"doc_number", no},
                           {"doc_type", docType}, {"party_name", "P"}, {"party_pincode", "1"}, {"party_state", "S"},
                           {"party_mobile", "1"}, {"ship_party_name", "P"}, {"ship_party_pincode", "1"},
                           {"ship_party_state", "S"}, {"ship_party_mobile", "1"}, {"doc_date", docDate},
                           {"due_date", docDate}, {"subtotal_paise", payable}, {"taxable_amount_paise", payable},
                           {"grand_total_paise", payable}, {"payable_amount_paise", payable}, {"status", "POSTED"},
                           {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
    }

    // A sale booked to the customer, with a payment and a return against it.
    void sale(const std::string& no, std::int64_t date, std::int64_t amount, const std::string& party = "AR1") {
        // The number serves as invoice number, voucher number and reference, which ties the
        // voucher to its invoice. Only the sale is booked here; payments and returns are posted by
        // the tests themselves.
        addInvoice(no, "SALE", date, amount);
        post(no, "SALE", date, {{party, amount, 0, party}, {"SALE", 0, amount}}, no);
    }
};

TEST_F(TransactionRepoQueryTest, CashFlowCoversWholeLocalDaysAndPagesWhenAsked) {
    post("JV-1", "JOURNAL", day, {{"CASH", 100, 0}, {"SALE", 0, 100}});
    post("JV-2", "JOURNAL", day + kDay - 1, {{"CASH", 0, 40}, {"BANK", 40, 0}});
    post("JV-3", "JOURNAL", day + kDay, {{"CASH", 7, 0}, {"SALE", 0, 7}});
    post("JV-4", "JOURNAL", day - 1, {{"CASH", 9, 0}, {"SALE", 0, 9}});

    // The request covers only 05:00 to 06:00 but is widened to the whole local day. JV-1 at
    // midnight and JV-2 in the last millisecond are in; JV-3 and JV-4 each miss the day by one
    // millisecond.
    auto rows = TransactionRepo::getCashFlow("c1", day + 5 * 3600000, day + 6 * 3600000);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("debit_paise"), 100);
    EXPECT_EQ(rows[1].at("credit_paise"), 40);
    EXPECT_EQ(rows[1].at("transaction_date"), day + kDay - 1);

    // By date the cash legs run JV-4, JV-1, JV-2, JV-3, so a page of one after skipping one holds
    // JV-1 with its 100.
    auto second = TransactionRepo::getCashFlow("c1", day - kDay, day + kDay, 1, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].at("debit_paise"), 100);
    EXPECT_EQ(TransactionRepo::getCashFlow("c1", day - kDay, day + kDay).size(), 4u);

    // The total takes no window, so all four legs count and the balance is 76.
    EXPECT_EQ(TransactionRepo::getTotalCashBalance("c1"), 100 - 40 + 7 + 9);
}

// The cash a window starts with is every live cash leg dated before its first day, whichever
// years they lie in, and the same whether the year holding that day is read from its start or
// from its end (which one depends on today).
TEST_F(TransactionRepoQueryTest, CashBroughtForwardIsEveryLiveLegBeforeTheWindowAcrossYears) {
    const std::int64_t april = LocalTime::at(2024, 4, 1);
    // The wide year from SetUp would cover every date, so it is replaced by two adjoining years,
    // the earlier one closed.
    files.db().execute("DELETE FROM financial_year");
    files.seedYear("fy0", "c1", LocalTime::at(2023, 4, 1), april - 1, "CLOSED");
    files.seedYear("fy1", "c1", april, LocalTime::at(2025, 4, 1) - 1);
    post("JV-1", "JOURNAL", LocalTime::at(2024, 3, 10, 11, 0), {{"CASH", 100000, 0}, {"SALE", 0, 100000}}, {}, "fy0");
    // This is the last millisecond of the old year, so the leg belongs to 31 March and is carried
    // into April but not into a window starting on 31 March.
    post("JV-2", "JOURNAL", april - 1, {{"CASH", 0, 30000}, {"BANK", 30000, 0}}, {}, "fy0");
    post("JV-3", "JOURNAL", LocalTime::at(2024, 3, 20), {{"CASH", 500000, 0}, {"SALE", 0, 500000}}, {}, "fy0");
    post("JV-4", "JOURNAL", april, {{"CASH", 7000, 0}, {"SALE", 0, 7000}});
    post("JV-5", "JOURNAL", LocalTime::at(2024, 4, 15, 18, 0), {{"CASH", 0, 2000}, {"BANK", 2000, 0}});
    post("JV-6", "JOURNAL", LocalTime::at(2024, 4, 5), {{"CASH", 900000, 0}, {"SALE", 0, 900000}});
    // A deleted voucher of March and a deleted leg of April count for nothing.
    files.db().execute("UPDATE transactions SET is_deleted = 1 WHERE voucher_no = 'JV-3'");
    files.db().execute("UPDATE transaction_line SET is_deleted = 1 WHERE transaction_id ="
                       " (SELECT transaction_id FROM transactions WHERE voucher_no = 'JV-6')");

    struct Case {
        std::int64_t from;
        std::int64_t net;
    };
    // The running balance is 100000 after JV-1, 70000 after JV-2, 77000 after JV-4 and 75000 after
    // JV-5. The deleted 500000 and 900000 are large enough to show at once if either were counted.
    const Case cases[] = {
        {LocalTime::at(2023, 4, 1), 0},            // the first year's first day
        {LocalTime::at(2024, 3, 1), 0},            // in March, before its legs
        {LocalTime::at(2024, 3, 11), 100000},      // a window spanning March and April
        {LocalTime::at(2024, 3, 31), 100000},      // the last day of March: its last leg is in the window
        {april, 70000},                            // April on its own
        {LocalTime::at(2024, 4, 2), 77000},        // the first April leg is before it
        {LocalTime::at(2024, 4, 16), 75000},       // every leg
        {LocalTime::at(2025, 6, 1), 75000},        // after the last year ends
        {LocalTime::at(2022, 1, 1), 0},            // before any year
    };
    // The first date lies inside the second year and the other long after both, so the same cases
    // run with today in and out of a seeded year.
    for (const std::int64_t today : {LocalTime::at(2024, 4, 16, 10, 0), LocalTime::at(2030, 1, 1)}) {
        FixedClock clock(today);
        Clock::install(&clock);
        for (const Case& c : cases) {
            const BroughtForward carried = BroughtForward::ofCash("c1", c.from);
            EXPECT_EQ(carried.net, c.net) << "from " << c.from << " today " << today;
            EXPECT_EQ(carried.date, c.from);
        }
        // The clock is a local installed by pointer, so it must be taken out before the loop body
        // ends or Clock would keep a dangling pointer. The checks above are EXPECT and not ASSERT
        // for the same reason: a failed ASSERT would return before this line.
        Clock::install(nullptr);
    }
    // Company c2 has no legs at all, so the cash of c1 must not leak into its figure.
    EXPECT_EQ(BroughtForward::ofCash("c2", april).net, 0);
}

TEST_F(TransactionRepoQueryTest, TotalsOfNothingAreZero) {
    // In SQL a SUM over no rows is NULL, so these checks pin down that callers get a plain 0.
    EXPECT_EQ(TransactionRepo::getTotalCashBalance("c1"), 0);
    EXPECT_EQ(TransactionRepo::getInvoiceOutstanding("AR1", "INV-9", "fy1", "c1"), 0);
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "AR1"), 0);
}

TEST_F(TransactionRepoQueryTest, VoucherPagesHoldTenVouchersWithTheirLegs) {
    // Each voucher has its own millisecond, which fixes the newest-first order. With three legs
    // apiece, a limit counted in lines instead of vouchers would cut the page after the third
    // receipt.
    for (int i = 1; i <= 12; ++i) {
        post("RV-" + std::to_string(i), "PAYMENT_RECEIVED", day + i,
             {{"CASH", 100, 0}, {"BANK", 50, 0}, {"AR1", 0, 150, "AR1"}});
    }
    post("EXP_1", "EXPENSES", day + 20, {{"PURCHASE", 5, 0}, {"CASH", 0, 5}});

    auto first = TransactionRepo::getAllWithLines("c1", std::nullopt, day, "fy1", 0, "", day + kDay);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0].voucherNo, "EXP_1");
    EXPECT_EQ(first[1].voucherNo, "RV-12");
    EXPECT_EQ(first[1].lines.size(), 3u);
    EXPECT_EQ(first[1].partyName, "Asha Traders");
    EXPECT_EQ(first[1].type, "PAYMENT_RECEIVED");
    // Of the 13 vouchers the first page takes EXP_1 and RV-12 down to RV-4, leaving RV-3, RV-2 and
    // RV-1.
    EXPECT_EQ(TransactionRepo::getAllWithLines("c1", std::nullopt, day, "fy1", 10, "", day + kDay).size(), 3u);

    auto byType = TransactionRepo::getAllWithLines("c1", TransactionType(TransactionType::expenses), day, "fy1",
                                                   0, "", day + kDay);
    ASSERT_EQ(byType.size(), 1u);
    // No leg of the expense names a party, so the name is absent rather than empty.
    EXPECT_FALSE(byType[0].partyName.has_value());

    struct Search {
        const char* text;
        std::size_t found;
    };
    // The text is matched literally within the voucher number. "-1" finds RV-1, RV-10, RV-11 and
    // RV-12, and "_" finds only EXP_1. Taken as LIKE wildcards, "_" and "%" would match every
    // voucher and fill the page.
    for (const auto& s : {Search{"-1", 4u}, Search{"V-1", 4u}, Search{"_", 1u}, Search{"%", 0u}}) {
        EXPECT_EQ(TransactionRepo::getAllWithLines("c1", std::nullopt, day, "fy1", 0, s.text, day + kDay).size(),
                  s.found)
            << s.text;
    }
    // The start is taken to the millisecond here, not widened to its day as in getCashFlow: the
    // latest voucher is at day + 20, so a start at day + 100 finds none.
    EXPECT_TRUE(TransactionRepo::getAllWithLines("c1", std::nullopt, day + 100, "fy1", 0, "", day + kDay).empty());
}

TEST_F(TransactionRepoQueryTest, VoucherWithTwoPartiesShowsTheGreaterPartyAccount) {
    // The view has room for one party name, and AR2 sorts after AR1, so Zeta Stores is shown. The
    // query below uses the voucher's own date as both start and end, which shows that both bounds
    // are inclusive.
    post("JV-1", "JOURNAL", day, {{"AR1", 100, 0, "AR1"}, {"AR2", 0, 100, "AR2"}});
    auto views = TransactionRepo::getAllWithLines("c1", std::nullopt, day, "fy1", 0, "", day);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].partyName, "Zeta Stores");
}

TEST_F(TransactionRepoQueryTest, PendingSaleInvoicesSubtractPaymentsAndReturnsOnly) {
    sale("INV-1", day, 1000);  // paid in full
    post("RV-1", "PAYMENT_RECEIVED", day, {{"CASH", 1000, 0}, {"AR1", 0, 1000, "AR1"}}, "INV-1");
    sale("INV-2", day + 1, 1000);  // paid in part, the rest returned
    post("RV-2", "PAYMENT_RECEIVED", day, {{"CASH", 400, 0}, {"AR1", 0, 400, "AR1"}}, "INV-2");
    post("CN-1", "CREDIT_NOTE", day, {{"SALE", 600, 0}, {"AR1", 0, 600, "AR1"}}, "INV-2");
    sale("INV-3", day + 3, 1000);  // an advance adjustment does not settle it
    post("RV-3", "PAYMENT_RECEIVED", day, {{"CASH", 200, 0}, {"AR1", 0, 200, "AR1"}}, "INV-3");
    // This moves 300 from the customer's advance to the customer's own account. The 300 counts
    // towards settled but not towards totalPaid, which is why the two differ for INV-3.
    post("ADV-A-1", "ADVANCE_ADJUSTED", day, {{"CUST_ADVANCE", 300, 0, "AR1"}, {"AR1", 0, 300, "AR1"}}, "INV-3");
    sale("INV-4", day + 2, 500);  // untouched
    sale("INV-5", day, 700, "AR2");  // another customer's

    auto pending = files.db().inTransaction(
        [&](Txn& txn) { return TransactionRepo::getPendingSaleInvoice(txn, "AR1", "fy1", "c1"); });
    // INV-1 comes to 1000 - 1000 and INV-2 to 1000 - 400 - 600, so both reach zero and drop out,
    // while INV-5 belongs to AR2.
    ASSERT_EQ(pending.size(), 2u);
    // The list runs by invoice date, not by order of entry: INV-4 is dated a day before INV-3
    // although it was added later.
    EXPECT_EQ(pending[0], (Json{{"doc_number", "INV-4"}, {"payable_amount_paise", 500}, {"totalPaid", 0},
                                {"totalCredit", 0}, {"outstanding", 500}, {"settled", 0}, {"fy_id", "fy1"},
                                {"invoice_id", "doc-INV-4"}}));
    EXPECT_EQ(pending[1], (Json{{"doc_number", "INV-3"}, {"payable_amount_paise", 1000}, {"totalPaid", 200},
                                {"totalCredit", 0}, {"outstanding", 800},
                                // the advance adjustment settles it on the customer's own account
                                {"settled", 200 + 300}, {"fy_id", "fy1"}, {"invoice_id", "doc-INV-3"}}));

    // Unlike the outstanding figure of 800 in the pending list, this one also takes off the
    // advance adjustment, giving 500.
    EXPECT_EQ(TransactionRepo::getInvoiceOutstanding("AR1", "INV-3", "fy1", "c1"), 1000 - 200 - 300);
    // Only the advance account's legs count: the adjustment took 300 from an advance never received.
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "AR1"), -300);
}

TEST_F(TransactionRepoQueryTest, PendingPurchaseInvoicesAreTheSupplierTwin) {
    addInvoice("PI-1", "PURCHASE", day, 900);
    // The sides are mirrored for a supplier: the purchase credits AP1, while payments and debit
    // notes debit it.
    post("PI-1", "PURCHASE", day, {{"PURCHASE", 900, 0}, {"AP1", 0, 900, "AP1"}}, "PI-1");
    post("PV-1", "PAYMENT_OUT", day, {{"AP1", 300, 0, "AP1"}, {"BANK", 0, 300}}, "PI-1");
    post("DN-1", "DEBIT_NOTE", day, {{"AP1", 100, 0, "AP1"}, {"PURCHASE", 0, 100}}, "PI-1");

    auto pending = files.db().inTransaction(
        [&](Txn& txn) { return TransactionRepo::getPendingPurchaseInvoice(txn, "AP1", "fy1", "c1"); });
    ASSERT_EQ(pending.size(), 1u);
    // Outstanding is 900 - 300 - 100 = 500 and settled is 300 + 100 = 400. With no advance
    // adjusted, the two add up to the payable amount, and the returns come under totalDebit
    // instead of totalCredit.
    EXPECT_EQ(pending[0], (Json{{"doc_number", "PI-1"}, {"payable_amount_paise", 900}, {"totalPaid", 300},
                                {"totalDebit", 100}, {"outstanding", 500}, {"settled", 400}, {"fy_id", "fy1"},
                                {"invoice_id", "doc-PI-1"}}));
    EXPECT_EQ(TransactionRepo::getSupplierAdvanceBalance("c1", "fy1", "AP1"), 0);  // no advance paid
}

// What can be applied as an advance is what the advance account holds for the party: a credit a
// note or an overpayment leaves on the party's own account stays there.
TEST_F(TransactionRepoQueryTest, AnAdvanceIsWhatThePartysAdvanceLegsHold) {
    // An advance leg sits on the shared CUST_ADVANCE account and names the customer only through
    // its party, so both must match for the leg to count.
    post("ADV-R-1", "ADVANCE_RECEIVED", day, {{"CASH", 11048, 0}, {"CUST_ADVANCE", 0, 11048, "AR1"}}, "SO-1");
    post("ADV-R-2", "ADVANCE_RECEIVED", day, {{"CASH", 5000, 0}, {"CUST_ADVANCE", 0, 5000, "AR2"}}, "SO-2");
    post("CN-1", "CREDIT_NOTE", day, {{"SALE", 355, 0}, {"AR1", 0, 355, "AR1"}}, "INV-1");
    post("RV-1", "PAYMENT_RECEIVED", day, {{"CASH", 700, 0}, {"AR1", 0, 700, "AR1"}});
    post("ADV-A-1", "ADVANCE_ADJUSTED", day, {{"CUST_ADVANCE", 2000, 0, "AR1"}, {"AR1", 0, 2000, "AR1"}}, "INV-2");
    post("ADV-P-1", "ADVANCE_PAID", day, {{"SUP_ADVANCE", 900, 0, "AP1"}, {"BANK", 0, 900}}, "PO-1");
    post("DN-1", "DEBIT_NOTE", day, {{"AP1", 250, 0, "AP1"}, {"PURCHASE", 0, 250}}, "PI-1");

    // The adjustment leaves 9048. The 355 and 700 credited to AR1 itself are left out, and so is
    // the 5000 held for AR2.
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "AR1"), 11048 - 2000);
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "AR2"), 5000);
    // A supplier advance is a debit balance, so the sign is turned round and 900 paid reads as
    // 900. The debit note's 250 is on AP1 and does not count.
    EXPECT_EQ(TransactionRepo::getSupplierAdvanceBalance("c1", "fy1", "AP1"), 900);
    // Balances are kept per financial year, so a year without vouchers gives 0.
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy2", "AR1"), 0);
}

TEST_F(TransactionRepoQueryTest, DocumentActivityListsVouchersWithAPartyLeg) {
    sale("INV-1", day + 5, 1180);
    post("RV-1", "PAYMENT_RECEIVED", day + 9, {{"CASH", 500, 0}, {"AR1", 0, 500, "AR1"}}, "INV-1");
    // This voucher carries the same reference but has no party leg, so it must not be listed.
    post("JV-1", "JOURNAL", day, {{"CASH", 5, 0}, {"SALE", 0, 5}}, "INV-1");

    // The id passed here matches no stored doc_id, as sale saved doc-INV-1; the payment is found
    // through its reference number.
    auto rows = TransactionRepo::getTransactionByRefId("INV-1", "fy1", "inv-1-id", "c1");
    ASSERT_EQ(rows.size(), 2u);
    // Rows come oldest first, the sale at day + 5 before the payment at day + 9. The sale is part
    // of its own activity because its reference is its own number.
    EXPECT_EQ(rows[0].at("transactionRefNo"), "INV-1");
    EXPECT_EQ(rows[0].at("transactionAmountPaise"), 1180);
    EXPECT_EQ(rows[0].at("partyName"), "Asha Traders");
    EXPECT_EQ(rows[1].at("transactionRefNo"), "RV-1");
    EXPECT_EQ(rows[1].at("transactionAmountPaise"), 500);
    // The leg holds only the account AR1, and the query leads from it back to the party that owns
    // that account.
    EXPECT_EQ(rows[1].at("partyId"), "pa1");
}

}  // namespace
}  // namespace qv
