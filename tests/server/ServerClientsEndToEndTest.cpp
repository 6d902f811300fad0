/*
 * Runs the desktop's service clients against a real server started inside the test process, and
 * checks both what they store locally and what they throw when refused. Each test gets a server
 * with its own files in a fresh directory and a separate local database. Calls go out over HTTP
 * through the client singletons, whose base URL, stored session and device id are process-wide, so
 * set-up must install them before any call. The tests then read the local tables, the sync cursors
 * and the error texts to see the effect.
 */
#include "db/TestDatabase.h"

#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "server/ServerApp.h"
#include "services/clients/AuthApi.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/LoginApi.h"
#include "services/clients/ServerCall.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "services/settings/SyncState.h"
#include "services/sync/SyncService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace qv {
namespace {

// The real clients, over libcurl, against the stand-in server on a loopback port, storing into a
// temporary local database.
class ServerClientsEndToEndTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "secret12@";

    // The server has to be started before the base URL is set, because start() returns the port
    // that goes into it. The random directory name keeps runs from sharing a database or a token
    // key.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-e2e-" + Uuid::randomV4());
        fs::create_directories(dir);
        ServerAppOptions options;
        options.store.dbPath = (dir / "server.db").string();
        options.store.testMode = true;
        // The callback captures the fixture, so the server must be gone before lastOtp is
        // destroyed. TearDown's explicit reset sees to that, since lastOtp is declared last and
        // would otherwise be destroyed first.
        options.store.sendOtp = [this](const std::string&, const std::string& otp) { lastOtp = otp; };
        server = std::make_unique<ServerApp>(options);
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(server->start()));
        StorageService::install(std::make_shared<MemoryPreferenceStore>(),
                                std::make_shared<FileKeySecretProtector>(dir / "token.key"));
        DeviceContext::setDeviceId("DESKTOP-E2E");
    }
    void TearDown() override {
        // The server goes first so that its database file is no longer in use when the directory
        // is removed. The storage service, whose key file is in the same directory, is uninstalled
        // before that too.
        server.reset();
        StorageService::install(nullptr, nullptr);
        fs::remove_all(dir);
    }

    SignupResponse signUp(const std::string& tag, const std::string& mobile) {
        return SignupApi::instance().signUpAccount(tag + "@example.com", mobile, "Owner " + tag, kPassword);
    }

    // Signs up and logs in; the session is stored as the login page stores it.
    std::string signUpAndLogIn(const std::string& tag, const std::string& mobile) {
        signUp(tag, mobile);
        const LoginResponse login =
            LoginApi::instance().loginOnline(DeviceContext::deviceId(), kPassword, tag + "@example.com");
        // at(0) throws when the login lists no company, which ends the test here instead of
        // letting it go on with an empty id.
        const std::string companyId = login.companies.at(0)["company_id"];
        StorageService::applyLogin(login, login.user["tenant_id"], companyId);
        return companyId;
    }

    // Asks the server to answer a given path with this status and body. The path is given without
    // its prefix: "misc/create-company" is sent as "/quorvane/misc/create-company". The company
    // test relies on the failure not outlasting the call it was meant for, as a later creation
    // must succeed.
    void injectFailure(const std::string& path, int status, const std::string& body) {
        ServerCall::post({.path = "test/fail", .withToken = false},
                         Json{{"path", "/quorvane/" + path}, {"status", status}, {"body", body}},
                         ServerCall::withStatusAndBody("inject "));
    }

    // The query must return a row with a single integer column: the result is dereferenced
    // unchecked and its first value taken. A COUNT(*) without grouping meets this even when
    // nothing matches, giving 0.
    std::int64_t count(const std::string& sql, const Json& params = Json::array()) {
        return local.db().queryOne(sql, params)->begin()->get<std::int64_t>();
    }

    fs::path dir;
    test::TestDatabase local;
    std::unique_ptr<ServerApp> server;
    // The newest code only, as each send overwrites it; empty until the server has sent one.
    std::string lastOtp;
};

TEST_F(ServerClientsEndToEndTest, SignUpStoresTheOrganisationAndSetsTheFirstCompanysPullCursor) {
    const SignupResponse response = signUp("asha", "9000000101");
    const std::string companyId = response.companies.at(0)["company_id"];

    EXPECT_EQ(count("SELECT COUNT(*) FROM tenant WHERE tenant_id = ?", {response.tenant["tenant_id"]}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM company WHERE company_id = ?", {companyId}), 1);
    EXPECT_GT(count("SELECT COUNT(*) FROM account WHERE company_id = ?", {companyId}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM party WHERE company_id = ? AND sync_version = 1", {companyId}), 1);
    // A cursor above 0 marks the company as already pulled up to that time, since sign-up stored
    // its rows. The next test expects 0 where storing failed.
    EXPECT_GT(SyncState::getLastPulledAt(companyId), 0);
    // Nothing was pushed yet: the push time stays unset ("Never" backed up).
    EXPECT_FALSE(StorageService::getInt("sync:lastPushedAt:" + companyId).has_value());

    const LoginResponse login = LoginApi::instance().loginOnline("DESKTOP-E2E", kPassword, "asha@example.com");
    EXPECT_FALSE(login.accessToken.empty());
    EXPECT_EQ(login.user["tenant_id"], response.tenant["tenant_id"]);
    ASSERT_EQ(login.companies.size(), 1u);
    EXPECT_EQ(login.companies[0]["company_id"], companyId);
}

TEST_F(ServerClientsEndToEndTest, SignUpThatCannotStoreTheOrganisationFailsAndSetsNoCursor) {
    // The trigger is in the local database only, so the server accepts the sign-up and the failure
    // comes while its answer is being stored.
    local.db().execute("CREATE TRIGGER refuse_tenant BEFORE INSERT ON tenant BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    EXPECT_THROW(signUp("bina", "9000000102"), std::exception);
    EXPECT_EQ(count("SELECT COUNT(*) FROM company"), 0);
    // The account exists on the server now; logging in shows which company must still be pulled.
    const LoginResponse login = LoginApi::instance().loginOnline("DESKTOP-E2E", kPassword, "bina@example.com");
    EXPECT_EQ(SyncState::getLastPulledAt(login.companies.at(0)["company_id"]), 0);
}

TEST_F(ServerClientsEndToEndTest, RefusalsCarryTheServersStatusAndErrorText) {
    try {
        LoginApi::instance().loginOnline("DESKTOP-E2E", "wrong", "nobody@example.com");
        // FAIL() records the failure and returns rather than throwing an AppError, so the catch
        // below cannot mistake it for the expected refusal.
        FAIL() << "login accepted";
    } catch (const AppError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(message.starts_with("Login failed (401): ")) << message;
        // No brace in the message shows that the error text was taken out of the server's JSON,
        // not pasted in as a raw body.
        EXPECT_EQ(message.find('{'), std::string::npos) << message;
    }
    signUp("chet", "9000000103");
    try {
        signUp("chet", "9000000103");
        FAIL() << "second sign-up accepted";
    } catch (const AppError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Signup failed (")) << error.what();
    }
}

TEST_F(ServerClientsEndToEndTest, NumbersAndRangesComeFromTheServer) {
    const std::string companyId = signUpAndLogIn("dev", "9000000104");
    // One date for every call keeps them in one financial year. The server counts by type, prefix
    // and year, so a date in another year would move a different counter.
    const std::int64_t june2025 = 1749100000000;  // 5 June 2025
    EXPECT_EQ(HttpMiscApi::instance().generateDocument(companyId, june2025, "INV", "SALE", {}), "INV/0001");
    EXPECT_EQ(HttpMiscApi::instance().generateDocument(companyId, june2025, "INV", "SALE", {}), "INV/0002");

    const VoucherRange range =
        HttpMiscApi::instance().reserveVoucherNumbers(companyId, 3, june2025, "OB", "OPENING_BALANCE");
    // The block starts at 1 although two INV numbers were already given, because OB has a counter
    // of its own.
    EXPECT_EQ(range.start, 1);
    EXPECT_EQ(range.end, 3);
    EXPECT_EQ(range.prefix, "OB");
    // voucherNumber takes an offset from the start, counted from 0: 1 + 2 is 3, the last number of
    // the block.
    EXPECT_EQ(range.voucherNumber(2), "OB/0003");
    // Single numbers and blocks draw on the same counter, so the number after the block 1 to 3 is
    // 4.
    EXPECT_EQ(HttpMiscApi::instance().generateDocument(companyId, june2025, "OB", "OPENING_BALANCE", {}), "OB/0004");
    // A party import without opening balances reserves an empty block.
    EXPECT_EQ(HttpMiscApi::instance().reserveVoucherNumbers(companyId, 0, june2025, "OB", "OPENING_BALANCE").start, 5);

    try {
        HttpMiscApi::instance().generateDocument("someone-elses", june2025, "INV", "SALE", {});
        FAIL() << "foreign company numbered";
    } catch (const AppError& error) {
        // This call reports a fixed text without the server's status, unlike the login, sign-up
        // and create-company errors.
        EXPECT_STREQ(error.what(), "Failed to generate document number");
    }
}

TEST_F(ServerClientsEndToEndTest, CreateCompanyStoresEverythingInOneTransactionOrNothing) {
    signUpAndLogIn("esha", "9000000105");
    // Sign-up has already stored a company, so the checks below compare with this count and not
    // with 0.
    const std::int64_t before = count("SELECT COUNT(*) FROM company");

    injectFailure("misc/create-company", 500, "{\"error\":\"down\"}");
    try {
        HttpMiscApi::instance().createCompany(Json{{"company_name", "Second Co"}});
        FAIL() << "failure not raised";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "Create company failed (500): down");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM company"), before);

    // This time the server creates the company and the local store fails at the party row.
    // Whatever was written before it in the same transaction must disappear as well.
    local.db().execute("CREATE TRIGGER refuse_party BEFORE INSERT ON party BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(HttpMiscApi::instance().createCompany(Json{{"company_name", "Third Co"}}), std::exception);
    EXPECT_EQ(count("SELECT COUNT(*) FROM company"), before);
    // Looks for accounts whose company is missing, which a partial rollback would leave behind
    // even with the company count unchanged.
    EXPECT_EQ(count("SELECT COUNT(*) FROM account WHERE company_id NOT IN (SELECT company_id FROM company)"), 0);
    local.db().execute("DROP TRIGGER refuse_party");

    // Taken just before the creation, so that entries queued earlier do not count against it.
    const std::int64_t queued = count("SELECT COUNT(*) FROM sync_outbox");
    HttpMiscApi::instance().createCompany(Json{{"company_name", "Fourth Co"}, {"logo_path", nullptr}});
    // The company's rows are the server's own: nothing is queued to go back, so the first push
    // sends nothing and no backup is shown as made.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), queued);
    const auto created = local.db().queryOne("SELECT company_id FROM company WHERE company_name = 'Fourth Co'");
    ASSERT_TRUE(created.has_value());
    const Json id = (*created)["company_id"];
    EXPECT_GT(count("SELECT COUNT(*) FROM account WHERE company_id = ?", {id}), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM financial_year WHERE company_id = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM party WHERE company_id = ? AND sync_version = 1 AND is_deleted = 0", {id}),
              1);
    // Unlike the first company at sign-up, one created later gets no pull cursor, so it still
    // reads as never pulled.
    EXPECT_EQ(SyncState::getLastPulledAt(id), 0);
    // With nothing queued the push still completes, and it must leave the push time at 0 rather
    // than record a backup that sent nothing.
    ASSERT_TRUE(SyncService().pushChanges(id.get<std::string>()).isCompleted());
    EXPECT_EQ(SyncState::getLastPushedAt(id.get<std::string>()), 0);
}

TEST_F(ServerClientsEndToEndTest, YearCloseNeedsTheSessionsOwnCompany) {
    const std::string companyId = signUpAndLogIn("farah", "9000000106");
    EXPECT_NO_THROW(HttpMiscApi::instance().closeFInancialyear(companyId));
    try {
        HttpMiscApi::instance().closeFInancialyear("someone-elses");
        FAIL() << "foreign company closed";
    } catch (const AppError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Closing Financial year failed (")) << error.what();
    }
}

TEST_F(ServerClientsEndToEndTest, PasswordResetWithTheMailedCode) {
    signUp("gita", "9000000107");
    EXPECT_NO_THROW(AuthApi::instance().forgotPassword("gita@example.com"));
    // Stops the test when no code arrived, as the reset below would then be tried with an empty
    // one. The code is read without waiting, so it must have been handed over by the time
    // forgotPassword returns.
    ASSERT_FALSE(lastOtp.empty());
    // A wrong code is refused, and the reset that follows shows that the failed try did not use up
    // the real one.
    EXPECT_THROW(AuthApi::instance().resetPassword("gita@example.com", "000000", "fresh123@"), AppError);
    AuthApi::instance().resetPassword("gita@example.com", lastOtp, "fresh123@");
    // Only a login with the new password proves that the server stored it; the reset call
    // returning is not enough.
    EXPECT_NO_THROW(LoginApi::instance().loginOnline("DESKTOP-E2E", "fresh123@", "gita@example.com"));
}

}  // namespace
}  // namespace qv
