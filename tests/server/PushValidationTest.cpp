#include "ServerFixture.h"
#include "SyncTestHelpers.h"

#include <functional>

namespace qv::test {
namespace {

// A stored row that one client's database refuses fails every machine's pull and every fresh
// download of the company for good, so the push that brings it must be refused whole.
class PushValidationTest : public ServerFixture {
protected:
    Reply push(const Account& a, const Json& changes) {
        return post("sync/push", pushBody(a.companyId, changes), a.token);
    }

    // Nothing new in the pull feed, and the party pages still hold only the cash party.
    void expectNothingStored(const Account& a) {
        const Reply pulled = post("sync/pull", pullBody(a.companyId, a.signup["server_time"], nullptr), a.token);
        ASSERT_EQ(pulled.status, 200);
        EXPECT_TRUE(pulled.body["changes"].empty()) << pulled.body.dump();
        const Reply page = post("sync/full/table", Json{{"company_id", a.companyId}, {"table_name", "party"}}, a.token);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.body["rows"].size(), 1u) << page.body.dump();
    }
};

TEST_F(PushValidationTest, ChangesNoClientCouldStoreAreRefusedWhole) {
    const Account a = account("ojas", "9000000051");
    using Edit = std::function<void(Json&)>;
    const std::pair<Edit, std::string> cases[] = {
        {[](Json& c) { c["payload"]["evil"] = "x"; }, "Unknown column evil in party p1"},
        {[](Json& c) { c.erase("device_id"); }, "Change of party p1 has no device_id"},
        {[](Json& c) { c["device_id"] = 7; }, "Change of party p1 has no device_id"},
        {[](Json& c) { c["payload"]["device_id"] = 7; }, "Column device_id of party p1 must be text"},
        {[](Json& c) { c["payload"]["party_name"] = Json::array({"A"}); }, "Column party_name of party p1 must be text"},
        {[](Json& c) { c["payload"]["opening_balance_paise"] = "100"; },
         "Column opening_balance_paise of party p1 must be a whole number"},
        {[](Json& c) { c["payload"]["opening_balance_paise"] = 1.5; },
         "Column opening_balance_paise of party p1 must be a whole number"},
        {[](Json& c) { c["payload"]["created_at"] = "yesterday"; }, "Column created_at of party p1 must be a whole number"},
        {[](Json& c) { c["created_at"] = "yesterday"; }, "created_at of party p1 must be a whole number"},
        {[](Json& c) { c["created_at"] = nullptr; }, "created_at of party p1 must be a whole number"},
        {[](Json& c) { c["payload"].erase("party_mobile"); },
         "The clients cannot store party p1: NOT NULL constraint failed: party.party_mobile"},
        {[](Json& c) { c["payload"]["party_name"] = nullptr; },
         "The clients cannot store party p1: NOT NULL constraint failed: party.party_name"},
        {[](Json& c) { c["payload"]["party_type"] = "Vendor"; },
         "The clients cannot store party p1: CHECK constraint failed: party_type IN ('Customer', 'Supplier')"},
        {[](Json& c) { c["payload"].erase("company_id"); }, "Change of party p1 has no company_id"},
    };
    for (const auto& [edit, error] : cases) {
        Json bad = partyChange(a.companyId, "p1", 1, 10, "Bad");
        edit(bad);
        // A good change in the same push is refused with the bad one.
        const Reply reply = push(a, Json::array({partyChange(a.companyId, "p0", 1, 10, "Good"), bad}));
        EXPECT_EQ(reply.status, 400) << error;
        EXPECT_EQ(reply.body.value("error", ""), error);
    }
    expectNothingStored(a);

    // The device a row was written on stands in for the row's own when that is empty.
    Json deviceFromChange = partyChange(a.companyId, "p2", 1, 10, "Kept");
    deviceFromChange["payload"]["device_id"] = nullptr;
    deviceFromChange["payload"]["is_deleted"] = true;
    const Reply kept = push(a, Json::array({deviceFromChange}));
    EXPECT_EQ(kept.status, 200) << kept.body.dump();
}

TEST_F(PushValidationTest, ARowOfAnotherCompanyOfTheTenantIsRefusedNotMovedOrDropped) {
    const Account a = account("pari", "9000000052");
    const Reply created = post("misc/create-company", Json{{"company", {{"company_name", "Second"}}}}, a.token);
    ASSERT_EQ(created.status, 201);
    Account second = a;
    second.companyId = created.body["company"]["company_id"];
    ASSERT_EQ(push(second, Json::array({partyChange(second.companyId, "shared", 5, 10, "Second's")})).status, 200);

    const std::string message = "Change of party shared belongs to another company";
    // Filed under the push's company, but the row is the second company's (and newer: once this
    // was answered "success" and dropped).
    const Reply stolen = push(a, Json::array({partyChange(a.companyId, "shared", 1, 10, "Mine")}));
    EXPECT_EQ(stolen.status, 400);
    EXPECT_EQ(stolen.body.value("error", ""), message);
    // Named as the second company's row, in the first company's push.
    const Reply foreign = push(a, Json::array({partyChange(second.companyId, "shared", 9, 10, "Moved")}));
    EXPECT_EQ(foreign.status, 400);
    EXPECT_EQ(foreign.body.value("error", ""), message);
    const Reply companyRow =
        push(a, Json::array({Json{{"table_name", "company"}, {"row_id", second.companyId}, {"operation", "UPDATE"},
                                  {"payload", created.body["company"]}, {"row_version", 9}, {"device_id", "X"},
                                  {"created_at", 1}, {"updated_at", 10}}}));
    EXPECT_EQ(companyRow.status, 400);

    expectNothingStored(a);
    const Reply page =
        post("sync/full/table", Json{{"company_id", second.companyId}, {"table_name", "party"}}, a.token);
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.body["rows"].size(), 2u);
    EXPECT_EQ(page.body["rows"][1]["party_name"], "Second's");
}

TEST_F(PushValidationTest, WronglyTypedCursorsAndPagesAreRefused) {
    const Account a = account("qadir", "9000000053");
    const std::pair<const char*, Json> cases[] = {
        {"sync/pull", Json{{"last_pulled_at", "0"}, {"last_row_id", nullptr}, {"company_id", a.companyId}}},
        {"sync/pull", Json{{"last_pulled_at", 1.5}, {"last_row_id", nullptr}, {"company_id", a.companyId}}},
        {"sync/pull", Json{{"last_pulled_at", 0}, {"last_row_id", 12}, {"company_id", a.companyId}}},
        {"sync/pull", Json{{"last_pulled_at", 18446744073709551615ULL}, {"company_id", a.companyId}}},
        {"sync/full/table", Json{{"company_id", a.companyId}, {"table_name", "party"}, {"offset", "0"}}},
        {"sync/full/table", Json{{"company_id", a.companyId}, {"table_name", "party"}, {"offset", 0}, {"limit", 4.5}}},
    };
    for (const auto& [path, body] : cases) {
        const Reply reply = post(path, body, a.token);
        EXPECT_EQ(reply.status, 400) << path << " " << body.dump();
        EXPECT_TRUE(reply.body.value("error", "").find("must be") != std::string::npos) << reply.body.dump();
    }
    // Null and absent members are the cursor's start.
    EXPECT_EQ(post("sync/pull", Json{{"last_pulled_at", nullptr}, {"company_id", a.companyId}}, a.token).status, 200);
}

}  // namespace
}  // namespace qv::test
