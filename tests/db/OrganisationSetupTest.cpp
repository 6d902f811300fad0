/*
 * Checks that a sign-up reply from the server is parsed and stored as a whole organisation, and
 * that companies can then be listed and edited. The tests build the reply as JSON, pass it through
 * SignupResponse::fromJson and hand the result to UserRepo::setupOrganization, which stores
 * everything or nothing. Some then read the log file as well as the tables. A recording marker
 * separates data that came from the server, which is not marked for sync, from local edits, which
 * are.
 */
#include "db/masters/CompanyRepo.h"
#include "db/masters/UserRepo.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "db/DbError.h"
#include "TestDatabase.h"
#include "RecordingMarker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qv {
namespace {

// Adds the columns the seeded rows have in common. The assignments replace values the row already
// carries, so a sync_version passed in ends up as 1.
Json stamped(Json row, const std::string& company) {
    row["company_id"] = company;
    row["created_at"] = 5;
    row["updated_at"] = 6;
    row["sync_version"] = 1;
    row["device_id"] = "server";
    return row;
}

// The server's reply for a tenant whose companies each get two accounts, one entry, one category
// and one year, all carrying the same names and codes across companies.
Json signupReply(const std::vector<std::string>& companies) {
    // The tenant arrives with sync_version 7 and is_deleted 1 so that a test can see that neither
    // is stored as sent. The key finanacialYears must be spelled this way, as that is the key the
    // parser reads.
    Json reply = {{"tenant", {{"tenant_id", "t1"}, {"tenant_name", "Asha"}, {"created_at", 5}, {"updated_at", 6},
                              {"sync_version", 7}, {"is_deleted", 1}, {"device_id", "server"}}},
                  {"user", {{"user_id", "u1"}, {"name", "Asha"}}},
                  {"companies", Json::array()}, {"accounts", Json::array()}, {"configs", Json::array()},
                  {"categories", Json::array()}, {"finanacialYears", Json::array()}};
    for (const auto& c : companies) {
        reply["companies"].push_back({{"company_id", c}, {"tenant_id", "t1"}, {"company_name", "Company " + c},
                                      {"created_at", 5}, {"updated_at", 6}, {"sync_version", 1},
                                      {"device_id", "server"}});
        for (const char* code : {"CASH", "BANK"}) {
            // Ids start with the company, which keeps them unique while names and codes repeat
            // from one company to the next.
            reply["accounts"].push_back(stamped({{"account_id", c + code}, {"account_name", code},
                                                 {"account_type", "Asset"}, {"account_code", code},
                                                 {"is_system", 1}},
                                                c));
        }
        reply["configs"].push_back(stamped({{"config_id", c + "cfg"}, {"config_key", "theme"}}, c));
        reply["categories"].push_back(stamped(
            {{"category_id", c + "cat"}, {"category_name", "General"}, {"category_type", "ITEM"}, {"is_deleted", 0}},
            c));
        reply["finanacialYears"].push_back(stamped(
            {{"fy_id", c + "fy"}, {"start_date", 0}, {"end_date", 10}, {"status", "OPEN"}, {"is_deleted", 0}}, c));
    }
    reply["cashParty"] = stamped({{"party_id", "cash"}, {"party_name", "Cash"}, {"party_mobile", "0000000000"},
                                  {"sync_version", 3}},
                                 companies.empty() ? "none" : companies.front());
    return reply;
}

class OrganisationSetupTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    test::RecordingMarker marker;

    void SetUp() override { SyncDirtyMarker::install(&marker); }
    void TearDown() override { SyncDirtyMarker::install(nullptr); }

    // An empty company counts the whole table.
    std::int64_t count(const std::string& table, const std::string& company = {}) {
        const std::string where = company.empty() ? "" : " WHERE company_id = '" + company + "'";
        return files.db().queryOne("SELECT COUNT(*) AS n FROM " + table + where)->at("n").get<std::int64_t>();
    }

    // Starts the logger in the test's own folder and reads the file back before shutting it down.
    // The action must not throw, or the shutdown is skipped; a test that expects an error catches
    // it inside the action.
    std::string loggedDuring(const std::function<void()>& action) {
        AppLogger::init(files.folder());
        action();
        std::ifstream in(AppLogger::currentFile());
        std::stringstream log;
        log << in.rdbuf();
        AppLogger::shutdown();
        return log.str();
    }
};

TEST_F(OrganisationSetupTest, SignupStoresTheOrganisationWithoutMarkingIt) {
    // A tenant row with the same id is already there, so setup has to replace its name and version
    // instead of failing on the duplicate.
    files.db().insert("tenant", {{"tenant_id", "t1"}, {"tenant_name", "Old"}, {"created_at", 0}, {"updated_at", 0},
                                 {"sync_version", 9}});
    const std::string log =
        loggedDuring([&] { UserRepo::setupOrganization(SignupResponse::fromJson(signupReply({"c1"}))); });

    EXPECT_EQ(count("company"), 1);
    EXPECT_EQ(count("account"), 2);
    EXPECT_EQ(count("config"), 1);
    EXPECT_EQ(count("category"), 1);
    EXPECT_EQ(count("financial_year"), 1);
    auto tenant = files.db().queryOne("SELECT tenant_name, sync_version, is_deleted FROM tenant");
    EXPECT_EQ(*tenant, (Json{{"tenant_name", "Asha"}, {"sync_version", 1}, {"is_deleted", 0}}));
    EXPECT_EQ(files.db().queryOne("SELECT sync_version FROM party WHERE party_id = 'cash'")->at("sync_version"), 1);
    EXPECT_TRUE(marker.marked.empty());

    std::size_t at = 0;
    for (const char* line : {"TENANT DONE {\"user_id\":\"u1\"", "COMPANY  DONEc1", "ACCOUNT DONEc1", "CONFIG DONEc1",
                             "CATEGORY DONEc1", "FINANCIAL YEARS DONEc1"}) {
        // Each search starts where the previous line was found, so the lines must appear in this
        // order. After a miss, at is npos and the lines that follow fail too.
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
}

TEST_F(OrganisationSetupTest, EachCompanyTakesOnlyItsOwnSeedRows) {
    // The reply holds the rows of both companies in the same lists, four accounts in all, so a
    // count of 2 per company shows they were sorted by company_id.
    UserRepo::setupOrganization(SignupResponse::fromJson(signupReply({"c1", "c2"})));
    for (const char* company : {"c1", "c2"}) {
        SCOPED_TRACE(company);
        EXPECT_EQ(count("account", company), 2);
        EXPECT_EQ(count("config", company), 1);
        EXPECT_EQ(count("category", company), 1);
        EXPECT_EQ(count("financial_year", company), 1);
    }
}

TEST_F(OrganisationSetupTest, AFailedSetupStoresNothingAndReachesTheCaller) {
    Json reply = signupReply({"c1"});
    // The repeated id fails after the tenant and the company have been written, so the empty
    // tables below show that the earlier rows are rolled back too.
    reply["accounts"].push_back(reply["accounts"][0]);  // the same account twice
    std::string log;
    log = loggedDuring([&] {
        EXPECT_THROW(UserRepo::setupOrganization(SignupResponse::fromJson(reply)), DbError);
    });
    EXPECT_NE(log.find("Error While Setup Organization: "), std::string::npos);
    for (const char* table : {"tenant", "company", "account", "config", "category", "financial_year", "party"}) {
        EXPECT_EQ(count(table), 0) << table;
    }
}

TEST_F(OrganisationSetupTest, SignupReplyNeedsItsMapsAndReadsMissingListsAsEmpty) {
    Json reply = signupReply({});
    reply.erase("categories");
    EXPECT_TRUE(SignupResponse::fromJson(reply).categories.empty());
    // These three hold single maps without which the reply is refused, whereas a missing list,
    // such as the erased categories, reads as empty.
    for (const char* key : {"tenant", "user", "cashParty"}) {
        Json broken = reply;
        broken.erase(key);
        EXPECT_THROW(SignupResponse::fromJson(broken), AppError) << key;
    }
    for (const char* key : {"companies", "accounts", "configs", "categories", "finanacialYears"}) {
        Json broken = reply;
        // A list that is present must contain maps; a bare string is refused rather than skipped.
        broken[key] = Json::array({"c1"});
        EXPECT_THROW(SignupResponse::fromJson(broken), AppError) << key;
    }
}

TEST_F(OrganisationSetupTest, CompaniesAreListedPerTenantAndEditsAreMarked) {
    EXPECT_TRUE(CompanyRepo::getCompanies("t1").empty());
    files.seedCompany("c1");
    files.seedCompany("c9", "t9");

    auto companies = CompanyRepo::getCompanies("t1");
    ASSERT_EQ(companies.size(), 1u);
    Company edited = companies[0].update({.companyName = "Renamed", .gstin = "07AAAAA0000A1Z4"});
    // The device id is global, so it is put back after the edit to keep this test from affecting
    // others.
    const std::string previousDevice = DeviceContext::deviceId();
    DeviceContext::setDeviceId("this-machine");
    EXPECT_EQ(CompanyRepo::updateCompany(edited), 1);
    DeviceContext::setDeviceId(previousDevice);
    Company expected = edited;
    expected.deviceId = "this-machine";  // an edit is pushed from the machine that made it
    // Comparing the whole company shows that the edit stored the new name and gstin and, apart
    // from the device, altered no other field that the comparison covers.
    EXPECT_EQ(CompanyRepo::getCompanies("t1")[0], expected);

    Company missing = edited;
    missing.companyId = "ghost";
    EXPECT_EQ(CompanyRepo::updateCompany(missing), 0);
    // The company is marked even when the update matched no row, so ghost is listed although 0 was
    // returned.
    EXPECT_EQ(marker.marked, (std::vector<std::string>{"c1", "ghost"}));
}

}  // namespace
}  // namespace qv
