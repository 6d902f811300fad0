/*
 * Checks the in-memory lookup from account code to account id that postings rely on. Each test
 * inserts account rows into a test database, loads one company and then asks for codes. A plain
 * lookup answers a missing code with an empty string, while the lookup for postings throws.
 * Loading another company replaces what was held, even when that company has nothing to load.
 */
#include "db/ledger/AccountCacheService.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qv {
namespace {

class AccountCacheServiceTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    // Reached through instance(), so its contents can outlast a test; each test loads a company
    // before looking anything up.
    AccountCacheService& cache = AccountCacheService::instance();

    void SetUp() override {
        files.seedCompany("A");
        files.seedCompany("B");
    }

    // The code is passed as Json so that a row can also hold a null one.
    void addAccount(const std::string& id, const std::string& company, Json code, int isSystem = 1,
                    int isDeleted = 0) {
        files.db().insert("account", {{"account_id", id},
                                      {"company_id", company},
                                      {"account_name", "Name " + id},
                                      {"account_code", code},
                                      {"account_type", "Asset"},
                                      {"is_system", isSystem},
                                      {"is_deleted", isDeleted},
                                      {"created_at", 1},
                                      {"updated_at", 1},
                                      {"device_id", "dev"}});
    }
};

TEST_F(AccountCacheServiceTest, LoadsSystemAccountsOfOneCompany) {
    addAccount("a-cash", "A", "CASH");
    addAccount("a-sale", "A", "SALE", 1, 1);  // deleted system accounts still count
    addAccount("a-user", "A", "MISC", 0);     // not a system account
    addAccount("a-blank", "A", "");
    addAccount("a-null", "A", nullptr);
    addAccount("b-cash", "B", "CASH");
    addAccount("b-stock", "B", "STOCK");

    cache.load("A");
    EXPECT_TRUE(cache.isLoaded());
    EXPECT_EQ(cache.getAccountByCode("CASH"), "a-cash");
    EXPECT_EQ(cache.salesAccountId(), "a-sale");
    // MISC is A's but not a system account; STOCK is a system account but B's.
    EXPECT_EQ(cache.getAccountByCode("MISC"), "");
    EXPECT_EQ(cache.getAccountByCode("STOCK"), "");
    EXPECT_EQ(cache.requireAccount("A", "CASH"), "a-cash");

    cache.load("B");
    EXPECT_EQ(cache.getAccountByCode("CASH"), "b-cash");
    // B has no SALE account, so an id here would be A's, left from the earlier load.
    EXPECT_EQ(cache.salesAccountId(), "");
}

TEST_F(AccountCacheServiceTest, PostingsFailForMissingCodesAndOtherCompanies) {
    addAccount("a-cash", "A", "CASH");
    cache.load("A");
    struct Case {
        const char* company;
        const char* code;
    };
    // The first code is missing from the loaded company; the second is loaded, but for A, so
    // asking on behalf of B must fail too.
    for (Case c : {Case{"A", "GST_OUTPUT"}, Case{"B", "CASH"}}) {
        try {
            cache.requireAccount(c.company, c.code);
            ADD_FAILURE() << c.company << " " << c.code;
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Account ") + c.code + " not found");
        }
    }
}

TEST_F(AccountCacheServiceTest, CompanyWithoutSystemAccountsLeavesTheCacheEmpty) {
    addAccount("a-cash", "A", "CASH");
    cache.load("A");
    // Logging starts after A's load, so the lines looked for below can only come from B's.
    AppLogger::init(files.folder());
    cache.load("B");
    EXPECT_FALSE(cache.isLoaded());
    EXPECT_EQ(cache.getAccountByCode("CASH"), "");

    std::ifstream in(AppLogger::currentFile());
    std::stringstream log;
    log << in.rdbuf();
    AppLogger::shutdown();
    EXPECT_NE(log.str().find("AccountCacheService.load(companyId=\"B\")"), std::string::npos);
    EXPECT_NE(log.str().find("LIST SIZE of ACCOUNTS 0"), std::string::npos);
}

TEST_F(AccountCacheServiceTest, LoadsInsideATransaction) {
    addAccount("a-cash", "A", "CASH");
    files.db().inTransaction([&](Txn& txn) {
        cache.load(txn, "A");
        EXPECT_EQ(cache.requireAccount("A", "CASH"), "a-cash");
    });
}

}  // namespace
}  // namespace qv
