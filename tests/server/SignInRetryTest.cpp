#include "base/DeviceContext.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "server/ServerApp.h"
#include "services/clients/BusyRetry.h"
#include "services/clients/LoginApi.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/ServerStatusError.h"
#include "support/HeldHashes.h"
#include "support/RunningClock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

    // How long a busy note says the sign-in has waited, in seconds.
    static int waitedSeconds(const std::string& note) {
        const std::size_t at = note.find("(waiting ");
        if (at == std::string::npos) return -1;
        const std::size_t colon = note.find(':', at);
        return std::stoi(note.substr(at + 9, colon - at - 9)) * 60 + std::stoi(note.substr(colon + 1, 2));
    }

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
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("The server is busy; trying again in 1 s (waiting 0:", 0), 0u) << shown[0];
}

// However long the server stays busy, the sign-in ends: once it has waited as long as it may, or
// at once when stopped while it waits (the window closed), with the server's refusal.
TEST_F(SignInRetryTest, ASignInStillRefusedEndsAfterItsTimeOrWhenStopped) {
    holdTheHash();
    struct Case {
        const char* name;
        std::chrono::seconds maxWaiting;
        bool stopWhileWaiting;
        int calls;
        int waits;
    };
    for (const Case& c : {Case{"out of time", 2s, false, 2, 1}, Case{"stopped", 60s, true, 1, 1}}) {
        BusyRetry retry(c.maxWaiting);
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

// A server busy for half a minute, as a long line of callers keeps it, telling the sign-in each
// time to come back in a second: the sign-in keeps coming back by itself until it gets in, or
// until the person stops it. The process runs twenty times faster than the machine's clock.
TEST_F(SignInRetryTest, ASignInWaitsOutAServerBusyForHalfAMinuteUnlessStopped) {
    RunningClock clock(SystemClock().nowMs(), 20);
    struct Case {
        const char* name;
        // The note at which the person presses stop; 0 for never.
        std::size_t stopAtNote;
    };
    for (const Case& c : {Case{"left to wait", 0}, Case{"stopped when asked", 3}}) {
        SCOPED_TRACE(c.name);
        holdTheHash();
        const std::int64_t busyUntil = Clock::now() + 25000;
        BusyRetry retry;
        int calls = 0;
        std::vector<std::string> notes;
        std::optional<LoginResponse> reply;
        try {
            reply = retry.run(
                [&] {
                    ++calls;
                    return LoginApi::instance().loginOnline("DESKTOP-RETRY", kPassword, "isha@example.com");
                },
                [&](const std::string& words) {
                    notes.push_back(words);
                    if (notes.size() == c.stopAtNote) std::thread([&retry] { retry.stop(); }).join();
                    if (c.stopAtNote == 0 && Clock::now() >= busyUntil) release();
                });
        } catch (const ServerStatusError& refusal) {
            EXPECT_EQ(refusal.status(), 503);
        }
        ASSERT_FALSE(notes.empty());
        for (const std::string& note : notes) {
            EXPECT_EQ(note.rfind("The server is busy; trying again in 1 s (waiting ", 0), 0u) << note;
        }
        if (c.stopAtNote == 0) {
            ASSERT_TRUE(reply.has_value()) << "gave up after " << calls << " calls: " << notes.back();
            EXPECT_FALSE(reply->accessToken.empty());
            EXPECT_GE(waitedSeconds(notes.back()), 25) << notes.back();
        } else {
            EXPECT_FALSE(reply.has_value());
            EXPECT_EQ(calls, 3) << "called again after the stop";
        }
        release();
        holder_.join();
    }
}

}  // namespace
}  // namespace qv
