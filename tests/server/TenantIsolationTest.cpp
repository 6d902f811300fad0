/*
 * Checks that one tenant can neither read nor write another's data through the server's endpoints.
 * The tests sign up two accounts, send requests that cross between them, and then pull or page as
 * each owner to see what was really stored.
 */
#include "ServerFixture.h"
#include "SyncTestHelpers.h"

namespace qv::test {
namespace {

class TenantIsolationTest : public ServerFixture {};

// Tenant B's valid token is used against A's company, so the refusal must come from ownership and
// not from a bad login.
TEST_F(TenantIsolationTest, AnotherTenantsTokenIsRefusedOnEveryCompanyEndpoint) {
    const Account a = account("anil", "9000000031");
    const Account b = account("bela", "9000000032");
    const std::string foreign = a.companyId;
    // The bodies are otherwise well formed, so a 403 cannot be mistaken for a complaint about the
    // request. A new endpoint that takes a company id belongs in this list.
    const std::pair<const char*, Json> calls[] = {
        {"misc/generate-doc-number",
         {{"docType", "SALE"}, {"docPrefix", "INV"}, {"docDate", "2025-04-01"}, {"companyId", foreign}}},
        {"misc/reserve-voucher-numbers",
         {{"docType", "SALE"}, {"docPrefix", "INV"}, {"docDate", "2025-04-01"}, {"companyId", foreign}, {"count", 2}}},
        {"misc/close-financial-year", {{"companyId", foreign}}},
        {"sync/pull", pullBody(foreign, 0, nullptr)},
        {"sync/full/bootstrap", {{"company_id", foreign}}},
        {"sync/full/table", {{"company_id", foreign}, {"table_name", "party"}, {"offset", 0}, {"limit", 400}}},
        {"sync/push", pushBody(foreign, Json::array({partyChange(foreign, "p1", 1, 5, "X")}))},
    };
    for (const auto& [path, body] : calls) {
        // A known token for the wrong company gives 403; an unknown or absent token gives 401.
        EXPECT_EQ(post(path, body, b.token).status, 403) << path;
        EXPECT_EQ(post(path, body, "not-a-token").status, 401) << path;
        EXPECT_EQ(post(path, body).status, 401) << path;
    }
}

TEST_F(TenantIsolationTest, PushedRowsNamingAnotherTenantsCompanyAreRefusedWhole) {
    const Account a = account("chet", "9000000033");
    const Account b = account("dia", "9000000034");
    // B pushes through its own company but slips in rows of A's company, tenant and company row.
    const Json sneaky[] = {
        partyChange(a.companyId, "p-evil", 1, 10, "Evil"),
        Json{{"table_name", "tenant"}, {"row_id", a.signup["tenant"]["tenant_id"]}, {"operation", "UPDATE"},
             {"payload", a.signup["tenant"]}, {"row_version", 9}, {"device_id", "X"}, {"created_at", 1},
             {"updated_at", 10}},
        Json{{"table_name", "company"}, {"row_id", a.companyId}, {"operation", "UPDATE"},
             {"payload", a.signup["companies"][0]}, {"row_version", 9}, {"device_id", "X"}, {"created_at", 1},
             {"updated_at", 10}},
    };
    for (const Json& change : sneaky) {
        // B's valid row goes first, so a server that stored rows while still checking the later
        // ones would leave p-own behind.
        const Json changes = Json::array({partyChange(b.companyId, "p-own", 1, 10, "Own"), change});
        const Reply reply = post("sync/push", pushBody(b.companyId, changes), b.token);
        EXPECT_EQ(reply.status, 403) << change["table_name"];
    }
    // Nothing of the refused requests was stored, not even B's own row sent with them.
    const Reply pulledA = post("sync/pull", pullBody(a.companyId, a.signup["server_time"], nullptr), a.token);
    // Pulling from A's signup time shows whether any row was added or changed since, including the
    // tenant and company rows sent at version 9.
    EXPECT_TRUE(pulledA.body["changes"].empty()) << pulledA.body.dump();
    const Reply pulledB = post("sync/pull", pullBody(b.companyId, b.signup["server_time"], nullptr), b.token);
    EXPECT_TRUE(pulledB.body["changes"].empty()) << pulledB.body.dump();
}

// Both tenants store a party under the same id, and neither push may overwrite or expose the
// other's row.
TEST_F(TenantIsolationTest, ATenantOnlySeesItsOwnRows) {
    const Account a = account("esha", "9000000035");
    const Account b = account("faiz", "9000000036");
    ASSERT_EQ(post("sync/push", pushBody(a.companyId, Json::array({partyChange(a.companyId, "shared-id", 1, 10, "A")})),
                   a.token)
                  .status,
              200);
    // The same key in another tenant is another row.
    ASSERT_EQ(post("sync/push", pushBody(b.companyId, Json::array({partyChange(b.companyId, "shared-id", 1, 10, "B")})),
                   b.token)
                  .status,
              200);
    const Reply page = post("sync/full/table",
                            Json{{"company_id", b.companyId}, {"table_name", "party"}, {"offset", 0}, {"limit", 400}},
                            b.token);
    ASSERT_EQ(page.status, 200);
    // Reads the whole table instead of the feed, so rows seeded at signup are checked for their
    // owner too.
    for (const auto& row : page.body["rows"]) EXPECT_EQ(row["company_id"], b.companyId);
    ASSERT_EQ(page.body["rows"].size(), 2u);  // the cash party and B's own
    // The cash party comes first in the page, so B's pushed row is at index 1. The name B shows
    // that A's row of the same id did not take its place.
    EXPECT_EQ(page.body["rows"][1]["party_name"], "B");
}

}  // namespace
}  // namespace qv::test
