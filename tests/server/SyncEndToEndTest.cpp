#include "../services/SyncTestSupport.h"

#include "base/Clock.h"
#include "db/SignupResponse.h"
#include "db/UserRepo.h"
#include "server/ServerApp.h"
#include "services/ServerEndpoint.h"
#include "services/SyncService.h"
#include "services/SyncState.h"
#include "services/TableMeta.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>

namespace qv::test {
namespace {

// Forwards to the real client, but stops the server just before the n-th call of one path.
class ServerKiller : public HttpClient {
public:
    ServerKiller(HttpClient& real, std::string path, int killAt, std::function<void()> kill)
        : real_(real), path_(std::move(path)), killAt_(killAt), kill_(std::move(kill)) {
        HttpClient::install(this);
    }
    ~ServerKiller() override { HttpClient::install(nullptr); }
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.find(path_) != std::string::npos && ++calls_ == killAt_) kill_();
        return real_.post(url, headers, body, timeout);
    }

private:
    HttpClient& real_;
    std::string path_;
    int killAt_;
    int calls_ = 0;
    std::function<void()> kill_;
};

// Two or three machines with databases of their own against one stand-in server on loopback.
class SyncEndToEndTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "secret12@";

    void SetUp() override {
        dbPath_ = std::filesystem::path(::testing::TempDir()) / ("sync-e2e-" + Uuid::randomV4() + ".db");
        startServer(0);
    }
    void TearDown() override {
        SyncService::waitForBackgroundDownloads();
        server_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath_.string() + suffix);
    }

    void startServer(int port) {
        ServerAppOptions options;
        options.port = port;
        options.store.dbPath = dbPath_.string();
        options.store.testMode = true;
        options.store.passwordIterations = 1000;
        options.store.pullPageSize = 100;
        server_ = std::make_unique<ServerApp>(options);
        port_ = server_->start();
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(port_));
    }

    Json post(const std::string& path, const Json& body) {
        httplib::Client client("127.0.0.1", port_);
        auto result = client.Post(("/quorvane/" + path).c_str(), body.dump(), "application/json");
        EXPECT_TRUE(result) << path;
        return result ? Json::parse(result->body) : Json();
    }

    struct Account {
        Json signup;
        std::string token;
        std::string companyId;
    };
    Account account(const std::string& tag, const std::string& mobile) {
        Account a;
        a.signup = post("user/signup", Json{{"name", "Owner " + tag}, {"mobile", mobile},
                                            {"email", tag + "@example.com"}, {"password", kPassword},
                                            {"deviceId", "DESKTOP-" + tag}});
        a.token = post("auth/login", Json{{"username", tag + "@example.com"}, {"password", kPassword},
                                          {"device_id", "DESKTOP-" + tag}, {"device_name", "host"},
                                          {"os_name", "linux"}, {"appVersion", "1.0.0"}})
                      .value("accessToken", "");
        a.companyId = a.signup["companies"][0]["company_id"];
        return a;
    }

    // What sign-up leaves on the machine it ran on.
    static void signedUpOn(SyncMachine& machine, const Account& a) {
        machine.use();
        UserRepo::setupOrganization(SignupResponse::fromJson(a.signup));
        StorageService::addKey("user_token", a.token);
        SyncState::setLastPulledAt(a.companyId, a.signup["server_time"]);
        SyncState::setLastPushedAt(a.companyId, a.signup["server_time"]);
    }
    // What a login on a machine that never held the company does.
    static void loggedInAndDownloaded(SyncMachine& machine, const Account& a) {
        machine.use();
        StorageService::addKey("user_token", a.token);
        SyncService().startFullDownload(a.companyId);
        SyncService::waitForBackgroundDownloads();
    }
    static void sync(SyncMachine& machine, const std::string& companyId) {
        machine.use();
        SyncService().sync(companyId);
        SyncService::waitForBackgroundDownloads();
    }
    static void writeParties(SyncMachine& machine, const std::string& companyId, int count, const std::string& tag) {
        machine.use();
        machine.db().inTransaction([&](Txn& txn) {
            for (int i = 0; i < count; ++i) {
                txn.insert("party", partyRow(companyId, tag + std::to_string(i), Clock::now(), machine.deviceId()));
            }
        });
    }
    // Every synchronised row of the company, table by table, in key order.
    static Json snapshot(SyncMachine& machine, const std::string& companyId) {
        machine.use();
        Json all = Json::object();
        for (const auto& table : TableMeta::all()) {
            const std::string scope = table.name == "tenant" ? "1 = 1" : "company_id = '" + companyId + "'";
            all[table.name] = machine.db().query("SELECT * FROM " + table.name + " WHERE " + scope + " ORDER BY " +
                                                 table.primaryKey);
        }
        return all;
    }
    static Json versions(const Json& all) {
        Json out = Json::object();
        for (const auto& table : TableMeta::all()) {
            out[table.name] = Json::array();
            for (const Json& row : all[table.name]) {
                out[table.name].push_back(Json::array({row[table.primaryKey], row["sync_version"], row["is_deleted"]}));
            }
        }
        return out;
    }
    static Json partyNamed(SyncMachine& machine, const std::string& id) {
        machine.use();
        return machine.db().queryOne("SELECT * FROM party WHERE party_id = ?", Json::array({id})).value_or(Json());
    }

    std::unique_ptr<ServerApp> server_;
    int port_ = 0;

private:
    std::filesystem::path dbPath_;
};

TEST_F(SyncEndToEndTest, AnEditOnOneMachineReachesTheOtherAndBothConverge) {
    const Account owner = account("asha", "9100000001");
    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    writeParties(a, owner.companyId, 3, "pa");
    sync(a, owner.companyId);

    SyncMachine b("DEV-B");
    loggedInAndDownloaded(b, owner);
    EXPECT_FALSE(SyncState::isFullSyncInProgress(owner.companyId));
    ASSERT_FALSE(partyNamed(b, "pa1").is_null());

    b.use();
    b.db().execute("UPDATE party SET party_name = 'Edited on B', sync_version = sync_version + 1, updated_at = ?, "
                   "device_id = ? WHERE party_id = 'pa1'",
                   Json::array({Clock::now(), b.deviceId()}));
    writeParties(b, owner.companyId, 2, "pb");
    sync(b, owner.companyId);
    sync(a, owner.companyId);

    EXPECT_EQ(partyNamed(a, "pa1")["party_name"], "Edited on B");
    EXPECT_EQ(partyNamed(a, "pa1")["sync_version"], 2);
    EXPECT_FALSE(partyNamed(a, "pb1").is_null());
    // B pulls once more so it holds the server's stamps of its own rows too.
    sync(b, owner.companyId);
    EXPECT_EQ(snapshot(a, owner.companyId)["party"], snapshot(b, owner.companyId)["party"]);
    // The seed rows A stored from its sign-up reply were never pulled, so only their keys and
    // versions are compared.
    const Json rowsA = versions(snapshot(a, owner.companyId));
    const Json rowsB = versions(snapshot(b, owner.companyId));
    for (const auto& table : TableMeta::all()) EXPECT_EQ(rowsA[table.name], rowsB[table.name]) << table.name;
}

TEST_F(SyncEndToEndTest, ChangesOfAnotherTenantsCompanyAreRefused) {
    const Account owner = account("bina", "9100000002");
    const Account stranger = account("chet", "9100000003");
    SyncMachine c("DEV-C");
    // The stranger's machine somehow holds the owner's company and writes into it.
    signedUpOn(c, owner);
    StorageService::addKey("user_token", stranger.token);
    const std::int64_t pushedBefore = SyncState::getLastPushedAt(owner.companyId);
    writeParties(c, owner.companyId, 1, "intruder");
    SyncService().pushChanges(owner.companyId);
    EXPECT_EQ(SyncState::getLastPushedAt(owner.companyId), pushedBefore);

    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    sync(a, owner.companyId);
    EXPECT_TRUE(partyNamed(a, "intruder0").is_null());
}

TEST_F(SyncEndToEndTest, AServerStoppedMidPushLosesNothing) {
    const Account owner = account("devi", "9100000004");
    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    writeParties(a, owner.companyId, 450, "bulk");
    const std::int64_t pushedBefore = SyncState::getLastPushedAt(owner.companyId);
    {
        ServerKiller killer(HttpClient::instance(), "sync/push", 2, [this] { server_->stop(); });
        sync(a, owner.companyId);
    }
    EXPECT_EQ(SyncState::getLastPushedAt(owner.companyId), pushedBefore);

    startServer(port_);
    sync(a, owner.companyId);
    EXPECT_GT(SyncState::getLastPushedAt(owner.companyId), pushedBefore);

    SyncMachine b("DEV-B");
    loggedInAndDownloaded(b, owner);
    sync(a, owner.companyId);
    EXPECT_EQ(snapshot(a, owner.companyId)["party"], snapshot(b, owner.companyId)["party"]);
    EXPECT_EQ(snapshot(b, owner.companyId)["party"].size(), 451u);  // with the cash party
}

}  // namespace
}  // namespace qv::test
