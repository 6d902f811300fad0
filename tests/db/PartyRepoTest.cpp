/*
 * Checks how PartyRepo stores, edits, deletes, restores, searches and pages parties, and how it
 * reads their balances. Inserting a party also creates an account of its own and, if there is an
 * opening balance, a voucher with two legs against the equity account; balances come from such
 * legs. The tests call the repository and then often look at the raw rows through account(),
 * count() and legsOf(). SetUp gives them one company, one year, the equity account and a fixed
 * clock.
 */
#include "db/masters/PartyRepo.h"

#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "support/FixedClock.h"
#include "db/ledger/AccountCacheService.h"
#include "support/FakeMiscApi.h"
#include "TestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

constexpr std::int64_t kPartyRepoTestNow = 1718000000000;  // June 2024

class PartyRepoTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    FixedClock clock{kPartyRepoTestNow};
    FakeMiscApi numbers;

    void SetUp() override {
        Clock::install(&clock);
        MiscApi::install(&numbers);
        // Differs from the party's own device id, party-pc, so the tests can tell which of the two
        // a row was stamped with.
        DeviceContext::setDeviceId("this-pc");
        files.seedCompany("c1");
        files.seedYear("fy1", "c1", kPartyRepoTestNow - 86400000, kPartyRepoTestNow + 86400000);
        // The opening voucher needs this account and finds it by its code, so the row must be
        // there before the cache is loaded.
        files.db().insert("account", {{"account_id", "equity"}, {"company_id", "c1"},
                                      {"account_name", "Opening Balance Equity"}, {"account_code", "OPENING_BAL_EQ"},
                                      {"account_type", "Equity"}, {"is_system", 1}, {"created_at", 0},
                                      {"updated_at", 0}, {"device_id", "dev"}});
        AccountCacheService::instance().load("c1");
    }

    // Drops the pointers to the fixture's members while those members still exist.
    void TearDown() override {
        MiscApi::install(nullptr);
        Clock::install(nullptr);
    }

    // Static, so that lambdas without a capture can build parties too. The balance is in paise,
    // and the default of 0 means no opening voucher.
    static Party newParty(const std::string& name, const std::string& mobile, const std::string& type = "Customer",
                          std::int64_t openingBalance = 0) {
        Party fields;
        fields.companyId = "c1";
        fields.partyName = name;
        fields.partyType = type;
        fields.mobile = mobile;
        fields.openingBalance = openingBalance;
        fields.deviceId = "party-pc";
        return Party::create(fields);
    }

    Json account(const std::string& accountId) {
        return *files.db().queryOne("SELECT * FROM account WHERE account_id = ?", {accountId});
    }

    std::int64_t count(const std::string& table) {
        return files.db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }

    // Puts the debit leg first and the credit leg, whose debit is 0, second.
    std::vector<Json> legsOf(const std::string& voucherNo) {
        return files.db().query(
            "SELECT tl.* FROM transaction_line tl JOIN transactions t ON t.transaction_id = tl.transaction_id "
            "WHERE t.voucher_no = ? ORDER BY tl.debit_paise DESC",
            {voucherNo});
    }
};

// Runs the action and gives back the text of what it throws, or "no failure" if it returns.
// Something not derived from std::exception passes through.
template <typename Action>
std::string messageOf(Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST_F(PartyRepoTest, NewPartyGetsItsOwnAccountAndOpeningVoucherOnTheSideOfItsType) {
    struct Case {
        std::string type, code, accountType;
        bool partyDebited;
    };
    // A customer owes the company, so the account is an asset and is debited; a supplier is owed,
    // so the account is a liability and is credited.
    const Case cases[] = {{"Customer", "AR", "Asset", true}, {"Supplier", "AP", "Liability", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The counter also goes into the mobile, giving 9876510000 and then 9876520000, so the
        // second party does not clash with the first.
        const std::string voucherNo = "OB/000" + std::to_string(++n);
        Party stored = PartyRepo::insertCustomer(newParty("P " + c.type, "98765" + std::to_string(n) + "0000", c.type,
                                                          50000),
                                                 "fy1", voucherNo);
        // The lines below dereference the account id, so the test stops here if there is none.
        ASSERT_TRUE(stored.accountId);
        Json acc = account(*stored.accountId);
        EXPECT_EQ(acc["account_code"], c.code);
        EXPECT_EQ(acc["account_type"], c.accountType);
        EXPECT_EQ(acc["account_name"], "P " + c.type);
        EXPECT_EQ(acc["description"], "Party Account");
        EXPECT_EQ(acc["is_system"], 0);
        EXPECT_EQ(acc["device_id"], "this-pc");
        EXPECT_EQ(PartyRepo::getCustomerByIdWithoutParty(stored.partyId, "c1").accountId, stored.accountId);

        Json header = *files.db().queryOne("SELECT * FROM transactions WHERE voucher_no = ?", {voucherNo});
        EXPECT_EQ(header["transaction_type"], "OPENING_BALANCE");
        EXPECT_EQ(header["fy_id"], "fy1");
        EXPECT_EQ(header["transaction_date"], kPartyRepoTestNow);
        // A party entered singly leaves the payment mode null, whereas the batch import writes
        // Cash.
        EXPECT_TRUE(header["payment_mode"].is_null());
        // The voucher carries the party's device id, the account above the one from DeviceContext.
        EXPECT_EQ(header["device_id"], "party-pc");

        auto legs = legsOf(voucherNo);
        ASSERT_EQ(legs.size(), 2u);
        // legsOf() lists the debit first, so the customer's leg is legs[0] and the supplier's is
        // legs[1].
        const Json& partyLeg = c.partyDebited ? legs[0] : legs[1];
        const Json& equityLeg = c.partyDebited ? legs[1] : legs[0];
        EXPECT_EQ(partyLeg["account_id"], *stored.accountId);
        EXPECT_EQ(partyLeg["party_account_id"], *stored.accountId);
        EXPECT_EQ(partyLeg["description"], "Opening balance for P " + c.type);
        EXPECT_EQ(equityLeg["account_id"], "equity");
        EXPECT_TRUE(equityLeg["party_account_id"].is_null());
        EXPECT_EQ(equityLeg["description"], "Opening balance offset for P " + c.type);
        EXPECT_EQ(legs[0]["debit_paise"], 50000);
        EXPECT_EQ(legs[1]["credit_paise"], 50000);

        // A balance is debits less credits: 50000 - 0 for the customer and 0 - 50000 for the
        // supplier.
        const std::int64_t expected = c.partyDebited ? 50000 : -50000;
        EXPECT_EQ(PartyRepo::getPartyBalance(stored.partyId, "fy1", "c1"), expected);
        EXPECT_EQ(PartyRepo::getPartyBalances("fy1", "c1").at(stored.partyId), expected);
    }
}

TEST_F(PartyRepoTest, ZeroOpeningBalanceWritesNoVoucherAndHasNoBalanceEntry) {
    Party stored = PartyRepo::insertCustomer(newParty("Nil", "9000000000"), "fy1", "OB/0001");
    EXPECT_EQ(account(*stored.accountId)["account_code"], "AR");
    EXPECT_EQ(count("transactions"), 0);
    EXPECT_EQ(PartyRepo::getPartyBalance(stored.partyId, "fy1", "c1"), 0);
    // The single lookup answers 0 while the map has no entry at all, so users of getPartyBalances
    // must read an absent party as zero.
    EXPECT_EQ(PartyRepo::getPartyBalances("fy1", "c1").count(stored.partyId), 0u);
}

// A balance the legs cannot give as whole paise is a fault in the rows, not a balance of 0.
TEST_F(PartyRepoTest, BalanceThatIsNotWholePaiseFailsInsteadOfReadingAsZero) {
    struct Case {
        const char* name;
        // Held as Json so that a case can put a fraction into a column meant for whole paise.
        std::vector<Json> debits;
        const char* failure;  // "" when the balance reads
        std::int64_t balance;
    };
    // The first case is a plain sum, 150000 + 250 = 150250. The other two have no whole 64-bit
    // result: 12.5 has a fraction, and the largest 64-bit value plus 100 overflows.
    const Case cases[] = {
        {"whole paise", {Json(150000), Json(250)}, "", 150250},
        {"a fraction of a paisa", {Json(12.5)}, "The party balance cannot be read (12.5)", 0},
        {"beyond 64 bits", {Json(std::numeric_limits<std::int64_t>::max()), Json(100)},
         "The party balance cannot be read", 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(++index);
        // The opening balance is 0, so the empty voucher number goes unused and the legs inserted
        // below make up the whole balance.
        Party stored = PartyRepo::insertCustomer(newParty("Legs " + n, "900000000" + n), "fy1", "");
        files.db().insert("transactions", {{"transaction_id", "t" + n}, {"company_id", "c1"}, {"fy_id", "fy1"},
                                           {"voucher_no", "JV/" + n}, {"transaction_type", "JOURNAL"},
                                           {"transaction_date", kPartyRepoTestNow}, {"created_at", 0},
                                           {"updated_at", 0}, {"device_id", "dev"}});
        int leg = 0;
        for (const Json& debit : c.debits) {
            // Written straight to the table, since the amounts are ones the balance must refuse.
            // The party's legs are enough here; no leg is booked on the other side.
            files.db().insert("transaction_line",
                              {{"transaction_line_id", "t" + n + "-" + std::to_string(++leg)}, {"transaction_id", "t" + n},
                               {"company_id", "c1"}, {"account_id", *stored.accountId},
                               {"party_account_id", *stored.accountId}, {"debit_paise", debit}, {"credit_paise", 0},
                               {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
        }
        if (std::string(c.failure).empty()) {
            EXPECT_EQ(PartyRepo::getPartyBalance(stored.partyId, "fy1", "c1"), c.balance);
            EXPECT_EQ(PartyRepo::getPartyBalances("fy1", "c1").at(stored.partyId), c.balance);
        } else {
            // Compares the beginning alone, because the message may go on after the words given in
            // the case.
            EXPECT_THAT(messageOf([&] { PartyRepo::getPartyBalance(stored.partyId, "fy1", "c1"); }),
                        ::testing::StartsWith(c.failure));
            // This call covers the whole company, and one unreadable party makes it fail as a
            // whole instead of being left out of the map.
            EXPECT_THAT(messageOf([&] { PartyRepo::getPartyBalances("fy1", "c1"); }), ::testing::StartsWith(c.failure));
        }
        // Leave the next case a clean book.
        files.db().execute("DELETE FROM transaction_line WHERE transaction_id = ?", Json::array({"t" + n}));
        // The lines refer to this row by transaction_id, so they are deleted before it.
        files.db().execute("DELETE FROM transactions WHERE transaction_id = ?", Json::array({"t" + n}));
    }
}

TEST_F(PartyRepoTest, FailedInsertRollsBackTheAccountToo) {
    // Has no opening balance, so it adds one party and one account but no voucher.
    PartyRepo::insertCustomer(newParty("First", "9000000001"), "fy1", "OB/0001");
    // Uses the mobile of First again. The wording is left open; what matters is that the insert
    // fails and leaves no account behind.
    EXPECT_NE(messageOf([] { PartyRepo::insertCustomer(newParty("Second", "9000000001"), "fy1", "OB/0002"); }),
              "no failure");

    // Without the equity account the opening voucher could not balance, so nothing is stored.
    files.db().execute("DELETE FROM account WHERE account_id = 'equity'");
    // The cache still dates from SetUp, when the account existed, so it is loaded again.
    AccountCacheService::instance().load("c1");
    EXPECT_EQ(messageOf([] { PartyRepo::insertCustomer(newParty("Third", "9000000003", "Customer", 100), "fy1",
                                                       "OB/0003"); }),
              "Account OPENING_BAL_EQ not found");
    EXPECT_EQ(count("party"), 1);
    // The account of First alone: equity was deleted above, and neither Second nor Third may leave
    // one.
    EXPECT_EQ(count("account"), 1);
    EXPECT_EQ(count("transactions"), 0);
}

TEST_F(PartyRepoTest, UpdateRetypesTheAccountAndKeepsEarlierLegs) {
    Party stored = PartyRepo::insertCustomer(newParty("Turncoat", "9000000001", "Customer", 700), "fy1", "OB/0001");
    Party edited = stored;
    edited.partyType = "Supplier";
    edited.partyName = "Turncoat Supplies";
    edited.openingBalance = 9900;
    PartyRepo::update(edited, "c1");

    Json acc = account(*stored.accountId);
    EXPECT_EQ(acc["account_code"], "AP");
    EXPECT_EQ(acc["account_type"], "Liability");
    EXPECT_EQ(acc["account_name"], "Turncoat Supplies");
    // One update after the insert brings the account to 2, and the party below as well, so the two
    // move in step.
    EXPECT_EQ(acc["sync_version"], 2);
    Party reread = PartyRepo::getCustomerById(stored.partyId, "Supplier", "c1");
    EXPECT_EQ(reread.syncVersion, 2);
    EXPECT_EQ(reread.openingBalance, 9900);
    EXPECT_EQ(reread.deviceId, "this-pc");
    // The balance comes from the legs, so it stays at the 700 debited at the start, although the
    // party's own field now says 9900 and its type has changed.
    EXPECT_EQ(PartyRepo::getPartyBalance(stored.partyId, "fy1", "c1"), 700);

    Party orphan = stored;
    // The update has to change the account too, so a party without an account id is refused.
    orphan.accountId.reset();
    EXPECT_EQ(messageOf([&] { PartyRepo::update(orphan, "c1"); }), "Party account missing");
    // This lookup also goes by type, and the stored party is a Supplier by now.
    EXPECT_EQ(messageOf([&] { PartyRepo::getCustomerById(stored.partyId, "Customer", "c1"); }), "Party not found");
}

TEST_F(PartyRepoTest, DeleteHidesPartyAndAccountAndRestoreBringsBothBack) {
    Party stored = PartyRepo::insertCustomer(newParty("Gone", "9000000001"), "fy1", "OB/0001");
    EXPECT_EQ(PartyRepo::deleteParty(stored, "c1"), 1);
    EXPECT_EQ(account(*stored.accountId)["is_deleted"], 1);
    // Counts and exports leave the deleted party out, although its row is still there for the
    // lookup below.
    EXPECT_EQ(PartyRepo::getTotalRowCount("c1"), 0);
    EXPECT_TRUE(PartyRepo::getAllPartiesForExport("c1").empty());

    // The duplicate check still finds the deleted party by its mobile, so it can be offered back.
    auto duplicate = PartyRepo::getCustomerByMobileOrGstOrName("9000000001", "", "Someone", "Customer", "c1");
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->partyId, stored.partyId);
    // The lookup returns live and deleted parties alike, so its callers have to look at isDeleted.
    EXPECT_EQ(duplicate->isDeleted, 1);

    PartyRepo::activateParty(stored.partyId, "c1");
    Json acc = account(*stored.accountId);
    EXPECT_EQ(acc["is_deleted"], 0);
    // One step for the deletion and one for the restore.
    EXPECT_EQ(acc["sync_version"], 3);
    Party restored = PartyRepo::getCustomerByIdWithoutParty(stored.partyId, "c1");
    EXPECT_EQ(restored.isDeleted, 0);
    EXPECT_EQ(restored.syncVersion, 3);
    EXPECT_EQ(PartyRepo::getTotalRowCount("c1"), 1);
}

TEST_F(PartyRepoTest, DuplicateLookupPrefersGstinThenMobileThenNameAndType) {
    Party a = newParty("Alpha", "9000000001");
    a.gstin = "27AAPFU0939F1ZV";
    PartyRepo::insertCustomer(a, "fy1", "OB/0001");
    PartyRepo::insertCustomer(newParty("Beta", "9000000002", "Supplier"), "fy1", "OB/0002");

    struct Case {
        std::string mobile, gstin, name, type;
        std::optional<std::string> found;
    };
    // In the first case the GSTIN points to Alpha and the mobile to Beta, and the GSTIN wins. In
    // the second the GSTIN is unknown, so the mobile decides and finds Beta, although Beta is a
    // Supplier and the search says Customer. The type does count for a name, as the third and
    // fourth cases show. In the last case nothing is given: Beta has no GSTIN, and an empty search
    // value must not match it.
    const Case cases[] = {
        {"9000000002", "27AAPFU0939F1ZV", "", "Customer", "Alpha"},
        {"9000000002", "29ZZZZZ0000Z1ZM", "", "Customer", "Beta"},
        {"", "", "Beta", "Supplier", "Beta"},
        {"", "", "Beta", "Customer", std::nullopt},
        {"", "", "", "Customer", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile + "|" + c.gstin + "|" + c.name);
        auto found = PartyRepo::getCustomerByMobileOrGstOrName(c.mobile, c.gstin, c.name, c.type, "c1");
        // Turns the result into an optional name, so that found and not found are compared in one
        // line.
        EXPECT_EQ(found ? std::optional<std::string>(found->partyName) : std::nullopt, c.found);
    }
}

TEST_F(PartyRepoTest, SearchTextIsMatchedLiterally) {
    for (const auto& [name, mobile] : std::vector<std::pair<std::string, std::string>>{
             {"50% Off Traders", "9000000001"}, {"O'Brien & Sons", "9000000002"}, {"Plain_Co", "9000000003"},
             {"Plainly", "9000000004"}, {"Zeta", "9000000005"}}) {
        // The same voucher number can be passed each time, since these parties have no opening
        // balance and get no voucher.
        PartyRepo::insertCustomer(newParty(name, mobile), "fy1", "OB");
    }
    struct Case {
        std::string search;
        std::vector<std::string> names;
    };
    // In a LIKE pattern % and _ are wildcards and would match too much: n_ would find Plainly as
    // well as Plain_Co. Quotes and SQL words are searched for as text too. Blank text means no
    // filter, and 0000000 finds all five through their mobile numbers. Results are expected in
    // order of name.
    const Case cases[] = {
        {"%", {"50% Off Traders"}},
        {"'", {"O'Brien & Sons"}},
        {"n_", {"Plain_Co"}},
        {"' OR 1=1 --", {}},
        {"   ", {"50% Off Traders", "O'Brien & Sons", "Plain_Co", "Plainly", "Zeta"}},
        {"0000000", {"50% Off Traders", "O'Brien & Sons", "Plain_Co", "Plainly", "Zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        PartyRepo::Page page = PartyRepo::fetchParties("c1", 0, c.search);
        std::vector<std::string> names;
        for (const Party& p : page.rows) names.push_back(p.partyName);
        EXPECT_EQ(names, c.names);
        // The total must follow the same search as the rows, so it is 0 when nothing matches.
        EXPECT_EQ(page.total, static_cast<std::int64_t>(c.names.size()));
    }
    // The text and the type both have to match: 50% Off Traders is a customer, so the same search
    // among suppliers finds nothing.
    EXPECT_EQ(PartyRepo::getCustomersList("%", "Customer", "c1").size(), 1u);
    EXPECT_EQ(PartyRepo::getCustomersList("%", "Supplier", "c1").size(), 0u);
    EXPECT_EQ(PartyRepo::getCustomersListWithoutParty("_", "c1").size(), 1u);
}

TEST_F(PartyRepoTest, PagesHoldEightPartiesAndCountTheWholeFilter) {
    // One digit per name keeps text order and number order the same, so Party 9 comes last.
    for (int i = 0; i < 10; ++i) {
        PartyRepo::insertCustomer(newParty("Party " + std::to_string(i), "900000000" + std::to_string(i)), "fy1",
                                  "OB");
    }
    PartyRepo::Page first = PartyRepo::fetchParties("c1", 0, "");
    // The argument is the number of rows to skip, not a page number: skipping 8 of 10 leaves 2.
    PartyRepo::Page second = PartyRepo::fetchParties("c1", 8, "");
    EXPECT_EQ(first.rows.size(), 8u);
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_EQ(second.rows[1].partyName, "Party 9");
    EXPECT_EQ(first.total, 10);
    EXPECT_EQ(second.total, 10);
}

TEST_F(PartyRepoTest, PagesByKeyListWhatPagesByOffsetListWithTheirBalances) {
    // With eight to a page, 19 parties fill pages of 8, 8 and 3. Every third one is a Ravi, seven
    // in all, which fit on one page.
    for (int i = 0; i < 19; ++i) {
        // Names out of insertion order, some with the search text.
        const std::string name = (i % 3 == 0 ? "Ravi " : "Asha ") + std::to_string(100 - i);
        // Balances run from 0 to 1800 paise, so the first party gets no voucher. Starting at 10
        // keeps the mobiles at ten digits.
        PartyRepo::insertCustomer(newParty(name, "91000000" + std::to_string(10 + i), "Customer", i * 100), "fy1",
                                  "OB/" + std::to_string(i));
    }
    for (const std::string search : {"", "ravi"}) {
        SCOPED_TRACE("search '" + search + "'");
        std::vector<std::string> byOffset;
        // Goes on until a page comes back empty: without a search, offsets 0, 8 and 16 give rows
        // and 24 gives none.
        for (std::int64_t offset = 0;; offset += PartyRepo::kPageSize) {
            const PartyRepo::Page page = PartyRepo::fetchParties("c1", offset, search);
            for (const Party& p : page.rows) byOffset.push_back(p.partyId);
            if (page.rows.empty()) break;
        }
        std::vector<std::string> byKey;
        // Holds no key at first, which asks for the first page.
        std::optional<NamePageKey> after;
        for (;;) {
            const std::vector<Party> rows = PartyRepo::fetchPartyPage("c1", search, after);
            if (rows.empty()) break;
            EXPECT_LE(rows.size(), std::size_t(PartyRepo::kPageSize));
            for (const Party& p : rows) byKey.push_back(p.partyId);
            // The name and id of the last row mark where the next page begins, so this must be set
            // from the page just read before asking again.
            after = NamePageKey{rows.back().partyName, rows.back().partyId};
        }
        // Comparing the ids in order shows that paging by key skips, repeats and reorders nothing.
        EXPECT_EQ(byKey, byOffset);
        EXPECT_EQ(PartyRepo::countParties("c1", search), static_cast<std::int64_t>(byKey.size()));
    }

    const std::vector<Party> firstPage = PartyRepo::fetchPartyPage("c1", "", std::nullopt);
    std::vector<std::string> ids;
    for (const Party& p : firstPage) ids.push_back(p.partyId);
    const auto all = PartyRepo::getPartyBalances("fy1", "c1");
    const auto ofPage = PartyRepo::getPartyBalancesOf(ids, "fy1", "c1");
    for (const Party& p : firstPage) {
        SCOPED_TRACE(p.partyName);
        // A party without a balance has to be absent from both maps, so presence is compared
        // first; at() would throw for an absent one.
        EXPECT_EQ(ofPage.count(p.partyId), all.count(p.partyId));
        if (all.count(p.partyId) > 0) {
            EXPECT_EQ(ofPage.at(p.partyId), all.at(p.partyId));
        }
    }
    // The result may hold fewer parties than were asked for, but not more.
    EXPECT_LE(ofPage.size(), ids.size());
    // An empty list of ids must give no balances, not those of the whole company.
    EXPECT_TRUE(PartyRepo::getPartyBalancesOf({}, "fy1", "c1").empty());
}

}  // namespace
}  // namespace qv
