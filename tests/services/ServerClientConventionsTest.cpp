/*
 * Runs the login, signup, password and numbering clients against a fake HTTP client that records
 * each request and plays back a prepared answer. The fixture first fills the shared state the
 * clients read: the stored token, the server address and the device id. The operations() table
 * pairs each call with the path, success status, token use, time limit and failure text it must
 * have, and three tests walk through it. The remaining tests cover what differs between calls:
 * request bodies, checks on arguments, and how replies are parsed.
 */
#include "FakeHttpClient.h"

#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "services/clients/AuthApi.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/LoginApi.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace qv {
namespace {

class ServerClientConventionsTest : public ::testing::Test {
protected:
    // The store is installed before the token is added, so the token lands in this test's own
    // store. The withToken operations are expected to send it back as a bearer header.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-clients-" + Uuid::randomV4());
        StorageService::install(prefs, std::make_shared<FileKeySecretProtector>(dir / "token.key"));
        StorageService::addKey("user_token", "tok-123");
        // The address ends in a slash on purpose: the expected URLs have a single slash before
        // quorvane, so joining must not double it.
        ServerEndpoint::setBaseUrl("http://server.test/");
        DeviceContext::setDeviceId("DESKTOP-1");
    }
    // What install() sets is static and outlives the fixture, so it is cleared here to keep one
    // test's token from reaching the next.
    void TearDown() override {
        StorageService::install(nullptr, nullptr);
        fs::remove_all(dir);
    }

    // Holds the key file for sealing the token. The random name keeps test runs on the same
    // machine from sharing a key.
    fs::path dir;
    std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
    test::FakeHttpClient http;
};

// One client call with everything the table-driven tests expect of it. The rows are filled by
// position, so a new field must be added at the same place in each row.
struct Operation {
    const char* name;
    const char* path;
    // Either 200 or 201. The refusal test derives the wrong success status from it, so a third
    // value would need a change there.
    int successStatus;
    // False means that no Authorization header may be sent, even though the fixture has stored a
    // token.
    bool withToken;
    std::optional<std::chrono::milliseconds> timeout;
    std::function<void()> call;
    // The failure message for status 418 and body "nope".
    const char* failure;
};

// The lambdas run after this function has returned, so those that use the date capture it by copy.
std::vector<Operation> operations() {
    const std::int64_t date = 1718000000000;  // 10 June 2024 in India
    return {
        {"generateDocument", "misc/generate-doc-number", 201, true, 30s,
         [=] { HttpMiscApi::instance().generateDocument("c1", date, "INV", "SALE", {}); },
         "Failed to generate document number"},
        {"reserveVoucherNumbers", "misc/reserve-voucher-numbers", 200, true, 30s,
         [=] { HttpMiscApi::instance().reserveVoucherNumbers("c1", 3, date, "OB", "OPENING_BALANCE"); },
         "Voucher reservation failed (418): nope"},
        {"createCompany", "misc/create-company", 201, true, 30s,
         [] { HttpMiscApi::instance().createCompany(Json{{"company_name", "X"}}); },
         "Create company failed (418): nope"},
        {"closeFInancialyear", "misc/close-financial-year", 200, true, 30s,
         [] { HttpMiscApi::instance().closeFInancialyear("c1"); }, "Closing Financial year failed (418): nope"},
        {"loginOnline", "auth/login", 200, false, 30s,
         [] { LoginApi::instance().loginOnline("DESKTOP-1", " pw ", "a@b.c"); }, "Login failed (418): nope"},
        {"signUpAccount", "user/signup", 201, false, 30s,
         [] { SignupApi::instance().signUpAccount("a@b.c", "9000000000", "A", "pw"); }, "Signup failed (418): nope"},
        {"forgotPassword", "auth/forgot-password", 200, false, 30s,
         [] { AuthApi::instance().forgotPassword("a@b.c"); }, "Failed to send Email (418): nope"},
        {"resetPassword", "auth/reset-password", 200, false, 30s,
         [] { AuthApi::instance().resetPassword("a@b.c", "123456", "pw"); }, "Reset failed: nope"},
    };
}

// Turns the outcome of a call into text that can be compared. A call that succeeds gives a marker
// no failure text equals, so an expected refusal that never came shows up as a mismatch.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "<no error>";
}

TEST_F(ServerClientConventionsTest, EachOperationRefusesAnyOtherStatusWithItsOwnText) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // A success code that belongs to another operation must be refused too: createCompany
        // expects 201, so it is also tried with 200.
        const int otherSuccess = op.successStatus == 200 ? 201 : 200;
        for (const int status : {418, otherSuccess}) {
            http.answer(status, "nope");
            // The table's texts are written for 418, so the status inside them is swapped for the
            // one in use: "Login failed (418): nope" becomes "Login failed (201): nope". Texts
            // without a number, such as "Reset failed: nope", stay the same for both statuses.
            std::string expected = op.failure;
            if (status != 418 && expected.find("418") != std::string::npos)
                expected.replace(expected.find("418"), 3, std::to_string(status));
            EXPECT_EQ(messageOf(op.call), expected) << "status " << status;
        }
    }
}

// A known error member is passed on to the user. An HTML page or JSON without such a member falls
// back to the status alone, worded in each operation's own way.
TEST_F(ServerClientConventionsTest, ARefusalTellsTheServersErrorTextNeverItsRawReply) {
    http.answer(401, R"({"error":"Invalid username or password"})");
    EXPECT_EQ(messageOf([] { LoginApi::instance().loginOnline("DESKTOP-1", "pw", "a@b.c"); }),
              "Login failed (401): Invalid username or password");
    http.answer(500, "<html><body>Internal Server Error</body></html>");
    EXPECT_EQ(messageOf([] { LoginApi::instance().loginOnline("DESKTOP-1", "pw", "a@b.c"); }), "Login failed (500)");
    http.answer(500, R"({"detail":"trace"})");
    EXPECT_EQ(messageOf([] { AuthApi::instance().resetPassword("a@b.c", "123456", "pw"); }),
              "Reset failed: server status 500");
}

TEST_F(ServerClientConventionsTest, EachOperationAddressesItsPathWithItsHeadersAndTimeLimit) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // Cleared for each operation, so that the count of one and index 0 below refer to this
        // operation's request.
        http.calls.clear();
        http.answer(418, "nope");
        // Used only to swallow the refusal. Answering 418 spares each operation a valid success
        // body, since the request is recorded either way.
        messageOf(op.call);
        ASSERT_EQ(http.calls.size(), 1u);
        EXPECT_EQ(http.calls[0].url, std::string("http://server.test/quorvane/") + op.path);
        EXPECT_EQ(http.header("Content-Type"), "application/json");
        EXPECT_EQ(http.header("Authorization"),
                  op.withToken ? std::optional<std::string>("Bearer tok-123") : std::nullopt);
        EXPECT_EQ(http.calls[0].timeout, op.timeout);
    }
}

TEST_F(ServerClientConventionsTest, TransportErrorsReachTheCallerUnchanged) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // Set again for each operation. The catch below names NetworkError, so a client that
        // wrapped the error in another type would fail the test, as would one that lost the text
        // or the timeout flag.
        http.error = std::make_exception_ptr(NetworkError("Timeout was reached", true));
        try {
            op.call();
            ADD_FAILURE() << "no error";
        } catch (const NetworkError& error) {
            EXPECT_STREQ(error.what(), "Timeout was reached");
            EXPECT_TRUE(error.timedOut());
        }
    }
}

TEST_F(ServerClientConventionsTest, EmptyRequiredArgumentsAreRefusedWithoutARequest) {
    // Each row leaves exactly one argument empty and the others filled, so the refusal can only
    // come from that one.
    const std::vector<std::pair<std::function<void()>, const char*>> cases = {
        {[] { LoginApi::instance().loginOnline("", "pw", "user"); }, "Missing required fields"},
        {[] { LoginApi::instance().loginOnline("dev", "", "user"); }, "Missing required fields"},
        {[] { LoginApi::instance().loginOnline("dev", "pw", ""); }, "Missing required fields"},
        {[] { AuthApi::instance().forgotPassword(""); }, "Missing required fields"},
        {[] { SignupApi::instance().signUpAccount("a@b.c", "", "A", "pw"); }, "Missing required fields"},
        {[] { HttpMiscApi::instance().closeFInancialyear(""); }, "Company not Found"},
    };
    for (const auto& [call, message] : cases) EXPECT_EQ(messageOf(call), message);
    // Checked once after the loop, which covers all rows: the refusal must come before anything is
    // sent.
    EXPECT_TRUE(http.calls.empty());
}

TEST_F(ServerClientConventionsTest, NumberRequestsSendTheirMembersInOrderAndTakeTheNumberAsItIs) {
    http.answer(201, R"({"document_number":"INV/2024-25/0007"})");
    // 1711909800000 is 18:30 UTC on 31 March 2024, which is midnight on 1 April in India. The
    // expected docDate of 2024-04-01 therefore shows that the day is taken in Indian time; UTC
    // would give the day before, in the previous financial year.
    EXPECT_EQ(HttpMiscApi::instance().generateDocument("c1", 1711909800000, "INV", "SALE", {}), "INV/2024-25/0007");
    // Bodies are compared as text, so a change in the order of the members fails here as well as a
    // change in their values.
    EXPECT_EQ(http.calls[0].body, R"({"docType":"SALE","docPrefix":"INV","docDate":"2024-04-01","companyId":"c1"})");
    // A request for a document names it last; the members before it are as an earlier version sent them.
    const std::string docId = "3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b";
    EXPECT_EQ(HttpMiscApi::instance().generateDocument("c1", 1711909800000, "INV", "SALE", docId), "INV/2024-25/0007");
    EXPECT_EQ(http.calls[1].body, R"({"docType":"SALE","docPrefix":"INV","docDate":"2024-04-01","companyId":"c1",)"
                                  R"("docId":"3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b"})");
    // An id the server would not take is left out: that document is numbered as before.
    HttpMiscApi::instance().generateDocument("c1", 1711909800000, "INV", "SALE", "inv-1");
    EXPECT_EQ(http.calls[2].body, http.calls[0].body);
    // The three requests above were kept side by side for comparison; from here index 0 is the
    // reservation.
    http.calls.clear();

    // Three numbers are asked for and the range is inclusive: 11, 12 and 13.
    http.answer(200, R"({"start":11,"end":13,"prefix":"OB","financial_year":"2024-25"})");
    const VoucherRange range = HttpMiscApi::instance().reserveVoucherNumbers("c1", 3, 1711909800000, "OB",
                                                                             "OPENING_BALANCE");
    EXPECT_EQ(range.start, 11);
    EXPECT_EQ(range.prefix, "OB");
    EXPECT_EQ(http.calls[0].body,
              R"({"docType":"OPENING_BALANCE","docPrefix":"OB","docDate":"2024-04-01","companyId":"c1","count":3})");
}

TEST_F(ServerClientConventionsTest, MalformedSuccessRepliesFailInsteadOfGivingAResult) {
    // Each row answers with the success status, so only the content can cause the failure: no end,
    // a start given as text, no financial year, and a body that is not JSON.
    const std::vector<std::pair<int, std::string>> ranges = {
        {200, R"({"start":1,"prefix":"OB","financial_year":"2024-25"})"},
        {200, R"({"start":"1","end":2,"prefix":"OB","financial_year":"2024-25"})"},
        {200, R"({"start":1,"end":2,"prefix":"OB"})"},
        {200, "not json"},
    };
    for (const auto& [status, body] : ranges) {
        http.answer(status, body);
        EXPECT_THROW(HttpMiscApi::instance().reserveVoucherNumbers("c1", 2, 0, "OB", "OPENING_BALANCE"), AppError)
            << body;
    }
    // The number is present but under another name, which must not pass as a document number.
    http.answer(201, R"({"number":"INV/1"})");
    EXPECT_THROW(HttpMiscApi::instance().generateDocument("c1", 0, "INV", "SALE", {}), AppError);
}

TEST_F(ServerClientConventionsTest, LoginSendsTheTypedPasswordAndParsesTheReply) {
    http.answer(200, R"({"accessToken":"t","user":{"user_id":"u1","tenant_id":"t1"},"server_time":5})");
    const LoginResponse response = LoginApi::instance().loginOnline("DESKTOP-1", "  pw  ", "a@b.c");
    EXPECT_EQ(response.accessToken, "t");
    EXPECT_EQ(response.user["tenant_id"], "t1");
    // The reply has no companies member, which reads as an empty list and not as an error.
    EXPECT_TRUE(response.companies.empty());
    const Json sent = Json::parse(http.calls[0].body);
    // The spaces around the password must survive, since trimming them would send a different
    // password from the one typed.
    EXPECT_EQ(sent["password"], "  pw  ");
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent.items()) keys.push_back(key);
    // The expected names are not in alphabetical order, so this also relies on Json keeping
    // members in the order they were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"username", "password", "device_id", "device_name", "os_name",
                                              "appVersion"}));
    EXPECT_EQ(sent["os_name"], "windows");
    EXPECT_EQ(http.header("Connection"), "keep-alive");
}

TEST_F(ServerClientConventionsTest, LoginReplyParseRequiresItsMembers) {
    // The companies member may be absent or null, but its entries must be objects. The token, the
    // user object and an integer server_time are required, and a number given as text is refused.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"accessToken":"t","user":{},"companies":[{"company_id":"c1"}],"server_time":1})", true},
        {R"({"accessToken":"t","user":{},"companies":null,"server_time":1})", true},
        {R"({"accessToken":"t","user":{},"server_time":"1"})", false},
        {R"({"accessToken":"t","user":{}})", false},
        {R"({"user":{},"server_time":1})", false},
        {R"({"accessToken":"t","user":"u","server_time":1})", false},
        {R"({"accessToken":"t","user":{},"companies":["c1"],"server_time":1})", false},
    };
    for (const auto& [body, parses] : cases) {
        if (parses) {
            EXPECT_NO_THROW(LoginResponse::fromJson(Json::parse(body))) << body;
        } else {
            EXPECT_THROW(LoginResponse::fromJson(Json::parse(body)), AppError) << body;
        }
    }
}

}  // namespace
}  // namespace qv
