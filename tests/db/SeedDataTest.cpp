/*
 * Passes rows shaped like the server's to the four seeders of a new company and looks at what ends
 * up in the tables. Every call runs in a transaction of its own, so a seeder that throws leaves
 * none of its rows. Accounts are strict: a repeated id or a missing column raises an error.
 * Configuration, categories and financial years skip such rows and go on with the rest.
 */
#include "db/seed/AccountData.h"
#include "db/seed/CategoryData.h"
#include "db/seed/ConfigData.h"
#include "db/seed/FinancialYearData.h"

#include "base/AppError.h"
#include "db/DbError.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Version 2 and device "server" are distinctive values, so the test can tell that they were stored
// as sent. No is_active is given, which leaves that column to be filled on insert.
Json accountRow(const std::string& id, const std::string& company, const std::string& code) {
    return {{"account_id", id},  {"account_name", code + " Account"}, {"account_type", "Asset"},
            {"account_code", code}, {"created_at", 5}, {"updated_at", 6}, {"sync_version", 2},
            {"device_id", "server"}, {"company_id", company}, {"is_system", 1}};
}

// Marked deleted on purpose: the stored rows are expected to read 0, so this flag is not taken
// over from the sender.
Json configRow(const std::string& id, const std::string& company, const std::string& key) {
    return {{"config_id", id},     {"company_id", company}, {"category", "General"}, {"config_key", key},
            {"label", "Label"},    {"value_type", "text"},  {"value", "v"},          {"options", nullptr},
            {"sort_order", 1},     {"created_at", 5},       {"updated_at", 6},       {"sync_version", 1},
            {"device_id", "server"}, {"is_deleted", 1}};
}

// Id and name are separate parameters so that two rows can share an id and still be told apart by
// name.
Json categoryRow(const std::string& id, const std::string& company, const std::string& name) {
    return {{"category_id", id}, {"category_name", name}, {"category_type", "ITEM"}, {"created_at", 5},
            {"updated_at", 6},   {"sync_version", 1},     {"device_id", "server"},   {"is_deleted", 0},
            {"company_id", company}};
}

Json yearRow(const std::string& id, const std::string& company, std::int64_t start) {
    return {{"fy_id", id},     {"company_id", company}, {"start_date", start}, {"end_date", start + 10},
            {"status", "OPEN"}, {"created_at", 5},      {"updated_at", 6},     {"sync_version", 1},
            {"device_id", "server"}, {"is_deleted", 0}};
}

class SeedDataTest : public ::testing::Test {
protected:
    test::TestDatabase files;

    // Only c1 exists, so a row naming any other company breaks its foreign key.
    void SetUp() override { files.seedCompany("c1"); }

    // A template, so any of the seeders can be passed in. The company argument is always c1, while
    // each row carries its own company_id, and the two can therefore disagree.
    template <typename Seed>
    void seed(Seed seeder, const std::vector<Json>& rows) {
        files.db().inTransaction([&](Txn& txn) { seeder(txn, "c1", rows); });
    }

    // Returns whole result rows with whatever columns the query selects, not only ids.
    std::vector<Json> ids(const std::string& sql) { return files.db().query(sql); }
};

TEST_F(SeedDataTest, RowsAreStoredAsSentAndCollisionsSkippedWhereTheInserterIgnoresThem) {
    seed(AccountData::seedAccountCompany, {accountRow("a1", "c1", "CASH"), accountRow("a2", "c1", "BANK")});
    // k2 has a new id but repeats the company and key of k1, so it is skipped, while k3 after it
    // is still stored.
    seed(ConfigData::seedDefaultConfigForCompany,
         {configRow("k1", "c1", "theme"), configRow("k2", "c1", "theme"), configRow("k3", "c1", "currency")});
    // An explicit null for the deleted flag makes the row one that gets skipped: g3 is absent from
    // the categories read back below.
    Json nullDeleted = categoryRow("g3", "c1", "Spare");
    nullDeleted["is_deleted"] = nullptr;
    // The id g1 comes twice and the first one wins, so the stored name is General and not Other.
    seed(CategoryData::seedDefaultCategoryForCompany,
         {categoryRow("g1", "c1", "General"), categoryRow("g1", "c1", "Other"), nullDeleted});
    // Its dates lie clear of those of y1, which leaves the missing status as the reason only one
    // year is stored.
    Json noStatus = yearRow("y2", "c1", 1000);
    noStatus.erase("status");
    seed(FinancialYearData::seedFinancialYearDataForCompany, {yearRow("y1", "c1", 0), noStatus});
    // An empty list must be accepted by all four seeders. The braced list compiles only while they
    // share one signature, because the loop variable has a single deduced type.
    for (auto seeder : {AccountData::seedAccountCompany, ConfigData::seedDefaultConfigForCompany,
                        CategoryData::seedDefaultCategoryForCompany,
                        FinancialYearData::seedFinancialYearDataForCompany}) {
        seed(seeder, {});
    }

    auto account = files.db().queryOne("SELECT * FROM account WHERE account_id = 'a1'");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->at("sync_version"), 2);
    EXPECT_EQ(account->at("device_id"), "server");
    EXPECT_EQ(account->at("is_active"), 1);
    EXPECT_EQ(ids("SELECT config_id, is_deleted FROM config ORDER BY config_id"),
              (std::vector<Json>{{{"config_id", "k1"}, {"is_deleted", 0}}, {{"config_id", "k3"}, {"is_deleted", 0}}}));
    EXPECT_EQ(ids("SELECT category_id, category_name FROM category"),
              (std::vector<Json>{{{"category_id", "g1"}, {"category_name", "General"}}}));
    EXPECT_EQ(ids("SELECT fy_id FROM financial_year").size(), 1u);
}

TEST_F(SeedDataTest, AccountRefusalsPassOnUnchangedAndTheOthersAreNamed) {
    Json noName = accountRow("a2", "c1", "BANK");
    noName.erase("account_name");
    // The first list repeats the id a1 and the second lacks a required name. Both must arrive as
    // DbError, without the seeding message wrapped around them.
    for (const auto& rows : {std::vector<Json>{accountRow("a1", "c1", "CASH"), accountRow("a1", "c1", "BANK")},
                             std::vector<Json>{noName}}) {
        EXPECT_THROW(seed(AccountData::seedAccountCompany, rows), DbError);
    }

    Json unreadable = accountRow("a3", "c1", "GST");
    // An array cannot serve as a name, so this row fails for a reason other than a database
    // refusal and is reported with the seeding message.
    unreadable["account_name"] = Json::array({"x"});
    try {
        seed(AccountData::seedAccountCompany, {accountRow("a4", "c1", "SALE"), unreadable});
        ADD_FAILURE() << "unreadable row was accepted";
    } catch (const AppError& e) {
        // rfind with position 0 tests for a prefix; the rest of the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Exception while seeding Accounts for Company c1 Created ", 0), 0u)
            << e.what();
    }

    try {
        // The row names a company that does not exist while the seeder is called for c1. The
        // message below names c1, so it takes the company from the argument and not from the row.
        seed(ConfigData::seedDefaultConfigForCompany, {configRow("k1", "nowhere", "theme")});
        ADD_FAILURE() << "row of a missing company was accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Exception while seeding Config for Company c1 Created FOREIGN KEY constraint failed");
    }
    // a1 and a4 came before the row that failed in their lists, so an empty table shows that the
    // transaction undid them as well.
    EXPECT_TRUE(ids("SELECT account_id FROM account").empty());
    EXPECT_TRUE(ids("SELECT config_id FROM config").empty());
}

}  // namespace
}  // namespace qv
