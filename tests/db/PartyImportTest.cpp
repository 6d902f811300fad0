/*
 * Runs lists of sheet rows through PartyBatchImport and checks the message of a refused list or
 * the rows a successful one leaves in the database. row() builds a valid row and with() changes
 * one cell, so a case differs from a good import in little more than what it tests. A fixed clock
 * and a fake number service make dates and voucher numbers predictable. After refusals the tests
 * count table rows, to show that nothing was left behind.
 */
#include "db/masters/PartyRepo.h"

#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "db/imports/BatchRowError.h"
#include "db/imports/PartyBatchImport.h"
#include "support/FixedClock.h"
#include "db/ledger/AccountCacheService.h"
#include "support/FakeMiscApi.h"
#include "domain/Company.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr std::int64_t kNow = 1718000000000;  // June 2024

using Row = std::vector<Json>;

// A valid row in the columns of the party export; tests change the cells they are about.
Row row(const std::string& name, Json mobile, const std::string& openingRupees = "0",
        const std::string& type = "Customer") {
    // Tests address cells by position: 0 name, 1 type, 2 mobile, 4 GSTIN, 6 to 8 billing address,
    // pincode and state, 9 to 11 the same for shipping, 12 opening balance, 13 credit limit.
    // Moving a column here means changing those positions in the tests too.
    return {name, type, mobile, "a@b.in", "", "ABCDE1234F", "12 Main Road", "400001", "Maharashtra",
            "", "", "", openingRupees, "0"};
}

// Takes the row by value, so the caller's row stays as it was and calls can be nested to change
// several cells. The position must lie within the row, since operator[] does not check it.
Row with(Row r, std::size_t position, Json value) {
    r[position] = std::move(value);
    return r;
}

class PartyImportTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    FixedClock clock{kNow};
    FakeMiscApi numbers;
    Company company;

    void SetUp() override {
        Clock::install(&clock);
        MiscApi::install(&numbers);
        DeviceContext::setDeviceId("this-pc");
        company.companyId = "c1";
        files.seedCompany("c1");
        // One day, 86,400,000 ms, on either side puts the fixed clock inside the year.
        files.seedYear("fy1", "c1", kNow - 86400000, kNow + 86400000);
        // Opening vouchers book their other leg on this account.
        files.db().insert("account", {{"account_id", "equity"}, {"company_id", "c1"},
                                      {"account_name", "Opening Balance Equity"}, {"account_code", "OPENING_BAL_EQ"},
                                      {"account_type", "Equity"}, {"is_system", 1}, {"created_at", 0},
                                      {"updated_at", 0}, {"device_id", "dev"}});
        // Comes after the insert, so that the cache picks up the equity account.
        AccountCacheService::instance().load("c1");
    }

    // The clock and the number service are members of the fixture, so the installed pointers are
    // dropped before the fixture is destroyed.
    void TearDown() override {
        MiscApi::install(nullptr);
        Clock::install(nullptr);
    }

    void import(const std::vector<Row>& rows) { PartyBatchImport::run(rows, company, "import-pc", "fy1"); }

    // Gives back the text of what the import throws. An import that goes through yields "no
    // failure", so a case that expects a message fails on it as well.
    std::string failureOf(const std::vector<Row>& rows) {
        try {
            import(rows);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    // A table name cannot be bound as a parameter, so it is joined into the SQL; callers pass
    // literals. Rows marked deleted are counted too.
    std::int64_t count(const std::string& table) {
        return files.db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }

    // The name must belong to a stored party, as the result is dereferenced at once.
    Json partyNamed(const std::string& name) {
        return *files.db().queryOne("SELECT * FROM party WHERE party_name = ?", {name});
    }

    // Goes through PartyRepo, so the party gets an account as well. No opening balance is set, so
    // no voucher is written under OB/X. A deleted party is first stored and then removed with
    // deleteParty, which leaves its row in the table.
    void storeExisting(const std::string& name, const std::string& mobile, const std::string& gstin, int deleted) {
        Party fields;
        fields.companyId = "c1";
        fields.partyName = name;
        fields.partyType = "Customer";
        fields.mobile = mobile;
        fields.gstin = gstin;
        Party stored = PartyRepo::insertCustomer(Party::create(fields), "fy1", "OB/X");
        if (deleted) PartyRepo::deleteParty(stored, "c1");
    }
};

TEST_F(PartyImportTest, FirstFailingCheckGivesItsMessage) {
    // The two "already exists" cases run into this party's mobile and GSTIN. It is also the one
    // party counted at the end.
    storeExisting("Live One", "9111111111", "27AAPFU0939F1ZV", 0);
    const Row good = row("Acme", "9876543210");
    struct Case {
        std::vector<Row> rows;
        std::string message;
    };
    // Checks run in a fixed order, so a case has to pass those before its own: the rows sharing a
    // GSTIN get different names and mobiles, or the mobile would be reported first. Row numbers in
    // messages count from 1, so a blank name in the second row is Row 2. 07ABCDE1234F1Z2 gets past
    // the check character and fails because its leading 07 is not Maharashtra's 27. The row cut to
    // 13 cells has no position 13, and an absent credit limit counts as invalid.
    const Case cases[] = {
        {{good, with(good, 0, "   ")}, "Party Name cannot be empty (Row 2)"},
        // Name is checked before mobile, mobile before state.
        {{with(with(good, 0, ""), 2, "")}, "Party Name cannot be empty (Row 1)"},
        {{with(good, 2, "n/a")}, "Mobile Number cannot be empty (Party: Acme, Row 1)"},
        {{Row{"Short"}}, "Mobile Number cannot be empty (Party: Short, Row 1)"},
        {{with(good, 2, "98765 43210")}, "Invalid Mobile Number '9876543210' (Row 1)"},
        {{with(good, 2, "987654321")}, "Invalid Mobile Number '987654321' (Row 1)"},
        {{good, with(good, 0, "Other")}, "Duplicate Mobile '9876543210' found in Sheet"},
        {{with(good, 2, "9111111111")}, "Mobile already exists 9111111111"},
        {{with(good, 4, "27AAPFU0939F1Z")}, "GST Number is not valid for Party 'Acme"},
        {{with(good, 4, "27AAACC1206D1ZG"), with(with(with(good, 0, "Other"), 2, "9000000001"), 4, "27AAACC1206D1ZG")},
         "Duplicate GST No. '27AAACC1206D1ZG' found in Sheet"},
        {{with(good, 4, "27ABCDE1234F1Z5")}, "GSTIN check character is wrong for Party 'Acme'"},
        {{with(good, 4, "27AAPFU0939F1ZV")}, "GST Number already exists 27AAPFU0939F1ZV"},
        {{with(good, 6, "")}, "Billing Address is mandatory 'Acme"},
        {{with(good, 7, "")}, "Billing Pincode is mandatory 'Acme"},
        {{with(good, 7, "12")}, "Billing Pincode must be 6 digits for Acme"},
        {{with(good, 7, "40001A")}, "Billing Pincode must be 6 digits for Acme"},
        {{with(good, 10, "56000A")}, "Shipping Pincode must be 6 digits for Acme"},
        {{with(good, 8, "")}, "Billing State is mandatory 'Acme"},
        {{with(good, 8, "Bombay")},
         "Billing State Bombay is incorrect for Acme, Please Select Correct State from DropDown"},
        {{with(good, 4, "07ABCDE1234F1Z2")},
         "GSTIN 07ABCDE1234F1Z2 does not match the state Maharashtra for Acme"},
        {{with(good, 11, "Gondwana")},
         "Shipping State Gondwana is incorrect for Acme, Please Select Correct State from DropDown"},
        {{with(good, 12, "")}, "Invalid Opening Balance for Acme"},
        {{with(good, 12, "12.505")}, "Invalid Opening Balance for Acme"},
        {{Row(good.begin(), good.begin() + 13)}, "Invalid Credit Limit for Acme"},
        {{with(good, 13, "-5")}, "Invalid Credit Limit for Acme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failureOf(c.rows), c.message);
    }
    EXPECT_EQ(count("party"), 1);
}

// An opening balance or credit limit exactly at the ceiling is stored (and booked); one paisa more
// is refused with the party's name.
TEST_F(PartyImportTest, BalancesAtTheCeilingAreStoredAndAboveRefused) {
    const Row good = row("Acme", "9876543210");
    // In paise the ceiling is 100,000,000,000 x 100 = 10,000,000,000,000, so .01 more is one paisa
    // over. The third amount, 99,999,999,999,999,999 rupees, would not even fit in 64 bits once
    // multiplied by 100, and must still give the same message.
    const std::pair<Row, std::string> cases[] = {
        {with(good, 12, "100000000000.01"), "Amount is too large: Opening Balance for Acme"},
        {with(good, 13, "100000000000.01"), "Amount is too large: Credit Limit for Acme"},
        {with(good, 12, "99999999999999999"), "Amount is too large: Opening Balance for Acme"},
    };
    for (const auto& [r, message] : cases) EXPECT_EQ(failureOf({r}), message);
    EXPECT_EQ(count("party"), 0);
    import({with(with(good, 12, "100000000000.00"), 13, "100000000000")});
    // The refused rows left no party, so a query without a WHERE finds the one just imported.
    const Json party = *files.db().queryOne("SELECT opening_balance_paise, credit_limit_paise FROM party");
    EXPECT_EQ(party["opening_balance_paise"], 10'000'000'000'000);
    EXPECT_EQ(party["credit_limit_paise"], 10'000'000'000'000);
    // The sum holds the party's leg alone, since the equity leg has its amount in credit_paise.
    // The credit limit is not booked.
    EXPECT_EQ(files.db().queryOne("SELECT SUM(debit_paise) AS d FROM transaction_line")->at("d"), 10'000'000'000'000);
}

TEST_F(PartyImportTest, ARowRepeatingAnotherPartysNameOrMobileIsToldWithItsReason) {
    storeExisting("Live One", "9111111111", "", 0);
    // The row stays in the table after deletion, so its name and mobile are still taken.
    storeExisting("Retired", "9555555555", "", 1);
    struct Case {
        std::vector<Row> rows;
        std::string message;
    };
    const Case cases[] = {
        {{row("Retired", "9000000002")},
         "Party 'Retired' exists but is inactive; add it on the party screen to restore it"},
        {{row("Newcomer", "9555555555")},
         "Mobile 9555555555 belongs to the inactive party 'Retired'; add it on the party screen to restore it"},
        {{row("Live One", "9000000003")}, "Party Name 'Live One' already exists"},
        {{row("Twin", "9000000004"), row("Twin", "9000000005")}, "Duplicate Party Name 'Twin' found in Sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            import(c.rows);
            ADD_FAILURE() << "stored";
        } catch (const BatchRowError& error) {
            EXPECT_EQ(error.what(), c.message);
            // The index counts from 0: it is 0 for the lists of one row and 1 for the second Twin.
            EXPECT_EQ(error.index(), c.rows.size() - 1) << "the row that repeats is named";
        }
    }
    // Live One and Retired, as the deleted row is still counted.
    EXPECT_EQ(count("party"), 2);
}

TEST_F(PartyImportTest, OpeningBalancesTakeReservedNumbersInRowOrder) {
    numbers.reserveVoucherNumbers("c1", 6, kNow, "OB", "OPENING_BALANCE");  // numbers used elsewhere before
    import({row("Zero", "9000000001", "0"), row("Cust", "9000000002", "500.50"),
            row("Supp", "9000000003", "300", "Supplier")});

    EXPECT_EQ(numbers.lastNumber("c1", "OB"), 8);  // two reserved: only rows with a balance need one
    EXPECT_EQ(count("party"), 3);
    // The equity account and one for each of the three imported parties.
    EXPECT_EQ(count("account"), 4);
    struct Case {
        std::string party, voucherNo;
        std::int64_t partyDebit, partyCredit;
    };
    // Numbering goes on from 6 and the zero row takes no number, so Cust gets 7 and Supp 8.
    // Amounts are in paise: 500.50 rupees is 50050. The customer is debited, the supplier
    // credited.
    const Case cases[] = {{"Cust", "OB/0007", 50050, 0}, {"Supp", "OB/0008", 0, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        Json party = partyNamed(c.party);
        Json header = *files.db().queryOne("SELECT * FROM transactions WHERE voucher_no = ?", {c.voucherNo});
        EXPECT_EQ(header["payment_mode"], "Cash");
        EXPECT_EQ(header["fy_id"], "fy1");
        EXPECT_EQ(header["device_id"], "import-pc");
        auto legs = files.db().query("SELECT * FROM transaction_line WHERE transaction_id = ? ORDER BY account_id",
                                     {header["transaction_id"]});
        ASSERT_EQ(legs.size(), 2u);
        // The test does not choose the party's account id, so ordering by account_id may put
        // either leg first.
        const Json& equity = legs[0]["account_id"] == "equity" ? legs[0] : legs[1];
        const Json& own = legs[0]["account_id"] == "equity" ? legs[1] : legs[0];
        EXPECT_EQ(own["account_id"], party["account_id"]);
        EXPECT_EQ(own["party_account_id"], party["account_id"]);
        EXPECT_EQ(own["debit_paise"], c.partyDebit);
        EXPECT_EQ(own["credit_paise"], c.partyCredit);
        EXPECT_EQ(own["description"], "Opening balance for " + party["party_type"].get<std::string>() + " " + c.party);
        // The equity leg mirrors the party's leg, which keeps the voucher balanced: 50050 debit
        // against 50050 credit for Cust.
        EXPECT_EQ(equity["debit_paise"], c.partyCredit);
        EXPECT_EQ(equity["credit_paise"], c.partyDebit);
        // The party ledger picks up legs by party_account_id, so the equity leg must not carry
        // one.
        EXPECT_TRUE(equity["party_account_id"].is_null());
    }
    Json supplierAccount =
        *files.db().queryOne("SELECT * FROM account WHERE account_id = ?", {partyNamed("Supp")["account_id"]});
    EXPECT_EQ(supplierAccount["account_code"], "AP");
    EXPECT_EQ(supplierAccount["account_type"], "Liability");
    EXPECT_EQ(supplierAccount["description"], "Opening Balance");
    // The account is stamped with the device from DeviceContext, while the party and the voucher
    // carry the id handed to the import.
    EXPECT_EQ(supplierAccount["device_id"], "this-pc");
}

TEST_F(PartyImportTest, CellsAreStoredAsReadWithShippingFallingBackToBilling) {
    // The mobile is a number cell here and must be stored as its plain digits. The spaces around
    // the name are to be trimmed.
    Row numeric = row("  Padded Name ", Json(9876543210LL));
    numeric[4] = "27aapfu0939f1zv";
    // A number may also arrive as floating point; 9123456789.0 must be stored without a decimal
    // part.
    Row shipped = with(row("Shipped", Json(9123456789.0)), 9, "Depot Lane");
    shipped[10] = "110001";
    shipped[11] = "Delhi";
    import({numeric, shipped, row("Typed", "9000000009", "0", " Supplier ")});

    Json padded = partyNamed("Padded Name");
    EXPECT_EQ(padded["party_mobile"], "9876543210");
    // A GSTIN in small letters passes the check and is stored as typed, not in capitals.
    EXPECT_EQ(padded["party_gstin"], "27aapfu0939f1zv");
    // This row has empty shipping cells, so all three take the billing values.
    EXPECT_EQ(padded["shipping_address"], "12 Main Road");
    EXPECT_EQ(padded["shipping_pincode"], "400001");
    EXPECT_EQ(padded["shipping_state"], "Maharashtra");
    EXPECT_EQ(padded["device_id"], "import-pc");
    Json other = partyNamed("Shipped");
    EXPECT_EQ(other["party_mobile"], "9123456789");
    EXPECT_EQ(other["shipping_address"], "Depot Lane");
    EXPECT_EQ(other["shipping_state"], "Delhi");
    EXPECT_EQ(partyNamed("Typed")["party_type"], "Supplier");
    // The opening balances are 0 throughout, so no voucher is written.
    EXPECT_EQ(count("transactions"), 0);
}

TEST_F(PartyImportTest, AFailingPieceStoresNothing) {
    storeExisting("Retired", "9555555555", "", 1);
    struct Case {
        std::string label;
        std::vector<Row> rows;
    };
    // Good comes first and has an opening balance, so a list stored in part would show up as an
    // extra party, account, voucher and lines.
    const Case cases[] = {
        {"bad row after good ones", {row("Good", "9000000001", "500"), row("Bad", "123")}},
        // Passes every check but meets the deleted party's name on the unique key.
        {"deleted party's name", {row("Good", "9000000001", "500"), row("Retired", "9000000002")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The wording is left open here; the counts below are what matters.
        EXPECT_NE(failureOf(c.rows), "no failure");
        EXPECT_EQ(count("party"), 1);
        // The equity account and that of Retired, whose row outlives the deletion.
        EXPECT_EQ(count("account"), 2);
        EXPECT_EQ(count("transactions"), 0);
        EXPECT_EQ(count("transaction_line"), 0);
    }
}

TEST_F(PartyImportTest, RefusalsBeforeAnyRowIsStored) {
    // An opening balance of 10 needs a voucher number, so the import has to ask the service and
    // must pass its failure on unchanged.
    numbers.failWith("Voucher reservation failed (500): busy");
    EXPECT_EQ(failureOf({row("Acme", "9000000001", "10")}), "Voucher reservation failed (500): busy");
    numbers.succeed();

    files.db().execute("DELETE FROM account WHERE account_id = 'equity'");
    // The cache was filled in SetUp, before the account was deleted, so it has to be loaded again
    // for the import to notice.
    AccountCacheService::instance().load("c1");
    EXPECT_EQ(failureOf({row("Acme", "9000000001", "10")}), "Equity Account Id Should not be Empty");
    EXPECT_EQ(count("party"), 0);

    // Without an opening balance no equity account is needed.
    import({row("Acme", "9000000001", "0")});
    EXPECT_EQ(count("party"), 1);
}

}  // namespace
}  // namespace qv
