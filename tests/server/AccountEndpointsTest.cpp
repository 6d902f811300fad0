/*
 * Drives sign-up, login and password reset through the fixture's request helpers and checks the
 * statuses and JSON that come back. Each test first signs up a user with its own name and mobile,
 * then works on the account this leaves on the server, whose email is the name followed by
 * @example.com. A reset needs a code, so the forgot-password request has to come before any
 * attempt to use one.
 */
#include "ServerFixture.h"

#include <set>

namespace qv::test {
namespace {

class AccountEndpointsTest : public ServerFixture {};

TEST_F(AccountEndpointsTest, SignupCarriesTheSeedRowsUnderTheKeysTheClientReads) {
    const Json reply = signup("asha", "9876543210");

    // The ASSERTs end the test here if a part is missing, before the lines below index into it.
    ASSERT_TRUE(reply["tenant"].is_object());
    ASSERT_TRUE(reply["user"].is_object());
    ASSERT_TRUE(reply["cashParty"].is_object());
    ASSERT_TRUE(reply["server_time"].is_number_integer());
    // The misspelt key is part of the contract: correcting its spelling on the server alone fails
    // both of these checks.
    EXPECT_TRUE(reply.contains("finanacialYears"));
    EXPECT_FALSE(reply.contains("financialYears"));
    ASSERT_EQ(reply["companies"].size(), 1u);
    const std::string companyId = reply["companies"][0]["company_id"];
    EXPECT_EQ(reply["companies"][0]["tenant_id"], reply["tenant"]["tenant_id"]);
    EXPECT_EQ(reply["user"]["tenant_id"], reply["tenant"]["tenant_id"]);

    // A set makes the order of the accounts irrelevant, and further accounts are allowed; only a
    // missing code fails.
    std::set<std::string> codes;
    for (const auto& account : reply["accounts"]) codes.insert(account["account_code"].get<std::string>());
    for (const char* code : {"CASH", "BANK", "STOCK", "STOCK_ADJ", "COGS", "GST_INPUT", "GST_OUTPUT", "ROUND_OFF",
                             "SALE_ADJ", "PURCHASE_ADJ", "CUST_ADVANCE", "SUP_ADVANCE", "OPENING_BAL_EQ", "SALE",
                             "RENT", "OFFICE_EXPENSES"}) {
        EXPECT_TRUE(codes.count(code)) << code;
    }
    std::map<std::string, Json> configs;
    for (const auto& config : reply["configs"]) configs[config["config_key"]] = config;
    // A repeated config_key would overwrite its earlier entry and leave the map smaller than the
    // list, so equal sizes prove the keys unique. This has to run before the lookups below, since
    // operator[] on the map adds a missing key.
    EXPECT_EQ(configs.size(), reply["configs"].size());
    EXPECT_EQ(configs["dc_prefix"]["value"], "DC");
    EXPECT_EQ(configs["invoice_show_logo"]["value_type"], "toggle");
    EXPECT_EQ(configs["ui_theme_color"]["category"], "ui");
    EXPECT_EQ(configs["order_expected_delivery_Date"]["category"], "order");

    const auto& years = reply["finanacialYears"];
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(years[0]["status"], "OPEN");
    // The server's own time is the reference, so the test machine's clock plays no part: the open
    // year must start at or before it and end strictly after it.
    const std::int64_t now = reply["server_time"];
    EXPECT_LE(years[0]["start_date"].get<std::int64_t>(), now);
    EXPECT_GT(years[0]["end_date"].get<std::int64_t>(), now);

    EXPECT_EQ(reply["cashParty"]["party_name"], "Cash Customer");
    EXPECT_EQ(reply["cashParty"]["party_mobile"], "9999999999");

    // Every row belongs to the new company and carries the sync columns.
    for (const char* list : {"accounts", "configs", "categories", "finanacialYears"}) {
        for (const auto& row : reply[list]) {
            EXPECT_EQ(row["company_id"], companyId) << list;
            EXPECT_EQ(row["device_id"], "SERVER") << list;
            EXPECT_EQ(row["sync_version"], 1) << list;
            EXPECT_EQ(row["is_deleted"], 0) << list;
            EXPECT_LE(row["updated_at"].get<std::int64_t>(), now) << list;
        }
    }
}

TEST_F(AccountEndpointsTest, LoginByEmailOrMobileReturnsTokenUserAndCompanies) {
    const Json signed_up = signup("ravi", "9123456789");
    // The second form has outer spaces and capitals, so it matches only if the server trims the
    // username and ignores case.
    for (const std::string username : {"ravi@example.com", " RAVI@example.com ", "9123456789"}) {
        const Reply reply = post("auth/login", Json{{"username", username}, {"password", kPassword},
                                                    {"device_id", "D"}});
        ASSERT_EQ(reply.status, 200) << username;
        EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
        EXPECT_FALSE(reply.body["accessToken"].get<std::string>().empty());
        EXPECT_EQ(reply.body["user"]["tenant_id"], signed_up["tenant"]["tenant_id"]);
        EXPECT_EQ(reply.body["companies"][0]["company_id"], signed_up["companies"][0]["company_id"]);
        EXPECT_TRUE(reply.body["server_time"].is_number_integer());
    }
}

TEST_F(AccountEndpointsTest, RefusesWrongCredentialsAndBadSignups) {
    // The wrong-password and duplicate-mobile cases below need this account to exist.
    signup("meena", "9000000001");
    struct Case {
        const char* path;
        Json body;
        int status;
        const char* error;
    };
    // Each sign-up body breaks one rule: the duplicate pairs a used mobile with a new email,
    // "abcd1234" has eight characters but no special one, "900000000" has nine digits, and the
    // last has no name. A wrong password and an unknown email must get the same answer, so the
    // reply does not tell which accounts exist.
    const Case cases[] = {
        {"auth/login", {{"username", "meena@example.com"}, {"password", "wrong12@x"}}, 401,
         "Invalid username or password"},
        {"auth/login", {{"username", "nobody@example.com"}, {"password", kPassword}}, 401,
         "Invalid username or password"},
        {"auth/login", {{"username", ""}, {"password", kPassword}}, 400, "Missing required fields"},
        {"user/signup", {{"name", "X"}, {"mobile", "9000000001"}, {"email", "other@example.com"},
                         {"password", kPassword}}, 409, "An account with this email or mobile already exists"},
        {"user/signup", {{"name", "X"}, {"mobile", "9000000002"}, {"email", "x@example.com"},
                         {"password", "abcd1234"}}, 400,
         "Password must be at least 8 characters and contain a letter, number and special character."},
        {"user/signup", {{"name", "X"}, {"mobile", "900000000"}, {"email", "x@example.com"},
                         {"password", kPassword}}, 400, "Enter a valid mobile number"},
        {"user/signup", {{"mobile", "9000000003"}, {"email", "x@example.com"}, {"password", kPassword}}, 400,
         "Missing required fields"},
    };
    for (const auto& c : cases) {
        const Reply reply = post(c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.body.dump();
        // An object without "error" yields an empty string here, which fails the comparison
        // instead of throwing.
        EXPECT_EQ(reply.body.value("error", ""), c.error) << c.body.dump();
    }
    // A bare JSON string has no fields to look up and must still be answered with 400.
    const Reply notJson = post("auth/login", Json("just text"));
    EXPECT_EQ(notJson.status, 400);
}

TEST_F(AccountEndpointsTest, PasswordResetNeedsTheRightCodeAndChangesThePassword) {
    signup("lata", "9000000011");
    // An unknown email gets the same 200 as a known one, and only the absence of a sent code tells
    // them apart.
    const Reply unknown = post("auth/forgot-password", Json{{"email", "ghost@example.com"}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_TRUE(sentOtps.empty());

    const Reply sent = post("auth/forgot-password", Json{{"email", "lata@example.com"}});
    ASSERT_EQ(sent.status, 200);
    // Comparing the whole list also proves that exactly one code went out.
    ASSERT_EQ(sentOtps, std::vector<std::string>{"lata@example.com:123456"});

    // One wrong guess must not use up the code, because the reset below succeeds with the right
    // one.
    const Reply wrong =
        post("auth/reset-password", Json{{"email", "lata@example.com"}, {"otp", "654321"}, {"newPassword", "new12345@"}});
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.body["error"], "Invalid or expired OTP");

    const Reply reset =
        post("auth/reset-password", Json{{"email", "lata@example.com"}, {"otp", "123456"}, {"newPassword", "new12345@"}});
    EXPECT_EQ(reset.status, 200);
    // The old password must stop working as well as the new one start, so the reset replaces it.
    EXPECT_EQ(post("auth/login", Json{{"username", "lata@example.com"}, {"password", kPassword}}).status, 401);
    EXPECT_FALSE(login("lata@example.com", "new12345@").empty());

    // A code works once.
    EXPECT_EQ(post("auth/reset-password",
                   Json{{"email", "lata@example.com"}, {"otp", "123456"}, {"newPassword", "other123@"}})
                  .status,
              400);
}

TEST_F(AccountEndpointsTest, TooManyWrongCodesBurnTheCode) {
    signup("uma", "9000000012");
    post("auth/forgot-password", Json{{"email", "uma@example.com"}});
    // Five misses use up the allowance. The sixth request carries the right code and an acceptable
    // password, so its 400 can only come from the code no longer being valid.
    for (int i = 0; i < 5; ++i) {
        post("auth/reset-password", Json{{"email", "uma@example.com"}, {"otp", "000000"}, {"newPassword", "new12345@"}});
    }
    EXPECT_EQ(post("auth/reset-password",
                   Json{{"email", "uma@example.com"}, {"otp", "123456"}, {"newPassword", "new12345@"}})
                  .status,
              400);
}

}  // namespace
}  // namespace qv::test
