#include "base/DeviceContext.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "server/ServerApp.h"
#include "services/clients/BusyRetry.h"
#include "services/clients/LoginApi.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/ServerStatusError.h"
#include "support/HeldHashes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace qv {
namespace {

using namespace std::chrono_literals;

// The desktop's sign-in against the stand-in server with room for one password hash, which a
// sign-in that never ends may hold: past it, the server answers 503 with a time to come back.
class SignInRetryTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "secret12@";

    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qv-signin-" + Uuid::randomV4());
        fs::create_directories(dir_);
        ServerAppOptions options;
        options.store.dbPath = (dir_ / "server.db").string();
        options.store.testMode = true;
        options.store.maxHashesAtOnce = 1;
        options.store.whileHashing = hashes_.hook();
        server_ = std::make_unique<ServerApp>(options);
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(server_->start()));
        DeviceContext::setDeviceId("DESKTOP-RETRY");
        httplib::Client client("127.0.0.1", server_->port());
        const auto signedUp = client.Post("/quorvane/user/signup",
                                          Json{{"name", "Owner isha"}, {"mobile", "9000000131"}, {"email", "isha@example.com"},
                                               {"password", kPassword}, {"deviceId", "DESKTOP-RETRY"}}.dump(),
                                          "application/json");
        ASSERT_TRUE(signedUp && signedUp->status == 201);
    }
    void TearDown() override {
        release();
        if (holder_.joinable()) holder_.join();
        server_.reset();
        fs::remove_all(dir_);
    }

    // Another sign-in takes the only hash and holds it until `release`.
    void holdTheHash() {
        hashes_.hold(true);
        holder_ = std::thread([] {
            try {
                LoginApi::instance().loginOnline("DESKTOP-OTHER", "guess12@", "other@example.com");
            } catch (const std::exception&) {
                // Refused as a wrong password once released.
            }
        });
        ASSERT_TRUE(hashes_.reach(1)) << "the hash was never taken";
    }
    void release() { hashes_.hold(false); }

    LoginResponse signIn(BusyRetry& retry, const BusyRetry::Waiting& waiting) {
        return retry.run([] { return LoginApi::instance().loginOnline("DESKTOP-RETRY", kPassword, "isha@example.com"); },
                         waiting);
    }

    fs::path dir_;
    std::unique_ptr<ServerApp> server_;
    HeldHashes hashes_;
    std::thread holder_;
};

TEST_F(SignInRetryTest, ABusyServerIsWaitedForAsToldAndTheSignInGetsIn) {
    holdTheHash();
    BusyRetry retry;
    std::vector<std::string> shown;
    const LoginResponse reply = signIn(retry, [&](const std::string& words) {
        shown.push_back(words);
        release();  // the hash is free by the time the sign-in comes back
    });
    EXPECT_FALSE(reply.accessToken.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"The server is busy; trying again in 1 s"});
}

// However long the server stays busy, the sign-in ends: after its last try, or at once when
// stopped while it waits (the window closed), with the server's refusal.
TEST_F(SignInRetryTest, ASignInStillRefusedEndsAfterItsTriesOrWhenStopped) {
    holdTheHash();
    struct Case {
        const char* name;
        int maxAttempts;
        bool stopWhileWaiting;
        int calls;
        int waits;
    };
    for (const Case& c : {Case{"out of tries", 2, false, 2, 1}, Case{"stopped", 5, true, 1, 1}}) {
        BusyRetry retry(c.maxAttempts);
        int calls = 0;
        int waits = 0;
        try {
            retry.run(
                [&] {
                    ++calls;
                    return LoginApi::instance().loginOnline("DESKTOP-RETRY", kPassword, "isha@example.com");
                },
                [&](const std::string&) {
                    ++waits;
                    // From another thread, as the window closing would.
                    if (c.stopWhileWaiting) std::thread([&retry] { retry.stop(); }).join();
                });
            ADD_FAILURE() << c.name << ": signed in while the hash was held";
        } catch (const ServerStatusError& refusal) {
            EXPECT_EQ(refusal.status(), 503) << c.name;
            EXPECT_EQ(refusal.retryAfter(), 1s) << c.name;
        }
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(waits, c.waits) << c.name;
    }
}

}  // namespace
}  // namespace qv
