#pragma once

#include "base/Json.h"
#include "base/Uuid.h"
#include "server/ServerApp.h"
#include "support/RunningClock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::test {

struct Reply {
    int status = 0;
    Json body;
    std::string contentType;
    std::string text;  // the body as it came
};

// A server on a free loopback port with its own database file, called over real HTTP. It runs on
// a clock of the test's own, from an ordinary day in the middle of a financial year, so the years
// it opens at sign-up are the same whatever day the test runs; a test about a year's edges sets
// its own clock.
class ServerFixture : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "secret12@";
    static constexpr int kPageSize = 3;
    static constexpr std::int64_t kOrdinaryDay = 1758000600000;  // 16 September 2025, 11:00 IST
    static constexpr int kManySignups = 1000;

    void SetUp() override {
        clock_.emplace(kOrdinaryDay);
        dbPath_ = std::filesystem::path(::testing::TempDir()) / ("server-" + Uuid::randomV4() + ".db");
        ServerAppOptions options;
        options.store.dbPath = dbPath_.string();
        options.store.testMode = true;
        options.store.pullPageSize = kPageSize;
        // The tests sign up many accounts, all from the loopback address.
        options.store.maxSignupsPerAddress = kManySignups;
        options.store.sendOtp = [this](const std::string& email, const std::string& otp) {
            sentOtps.push_back(email + ":" + otp);
        };
        adjust(options);
        options_ = options;
        app_ = std::make_unique<ServerApp>(options);
        port_ = app_->start();
    }

    // For fixtures that need other bounds than the server's own.
    virtual void adjust(ServerAppOptions&) {}

    void TearDown() override {
        app_.reset();
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem"}) std::filesystem::remove(dbPath_.string() + suffix);
        clock_.reset();
    }

    ServerApp& app() { return *app_; }
    const std::filesystem::path& dbPath() const { return dbPath_; }

    Reply post(const std::string& path, const Json& body, const std::string& token = {}) {
        return postText(path, body.dump(), token);
    }

    // Sends `text` as it is, for bodies that are not JSON or that no JSON value would dump to.
    Reply postText(const std::string& path, const std::string& text, const std::string& token = {}) {
        httplib::Client client("127.0.0.1", port_);
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto result = client.Post(("/quorvane/" + path).c_str(), headers, text, "application/json");
        if (!result) {
            ADD_FAILURE() << "no reply from " << path;
            return {};
        }
        Reply reply{result->status, Json::parse(result->body, nullptr, false),
                    result->get_header_value("Content-Type"), result->body};
        return reply;
    }

    // Signs up an account named after `tag` and returns the sign-up reply.
    Json signup(const std::string& tag, const std::string& mobile) {
        const Reply reply = post("user/signup", Json{{"name", "Owner " + tag},
                                                     {"mobile", mobile},
                                                     {"email", tag + "@example.com"},
                                                     {"password", kPassword},
                                                     {"deviceId", "DESKTOP-" + tag}});
        EXPECT_EQ(reply.status, 201) << reply.body.dump();
        return reply.body;
    }

    std::string login(const std::string& username, const std::string& password = kPassword) {
        const Reply reply = post("auth/login", Json{{"username", username},
                                                    {"password", password},
                                                    {"device_id", "DESKTOP-1"},
                                                    {"device_name", "host"},
                                                    {"os_name", "windows"},
                                                    {"appVersion", "1.0.0"}});
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body.value("accessToken", "");
    }

    // An account with a session: its sign-up reply, token and first company id.
    struct Account {
        Json signup;
        std::string token;
        std::string companyId;
    };

    Account account(const std::string& tag, const std::string& mobile) {
        Account a;
        a.signup = signup(tag, mobile);
        a.token = login(tag + "@example.com");
        a.companyId = a.signup["companies"][0]["company_id"];
        return a;
    }

    std::vector<std::string> sentOtps;

    int port() const { return port_; }

    // Stops the server, runs `whileStopped` (say, to make its file look older) and starts it again.
    void restart(const std::function<void()>& whileStopped) {
        app_.reset();
        whileStopped();
        app_ = std::make_unique<ServerApp>(options_);
        port_ = app_->start();
    }

private:
    std::optional<RunningClock> clock_;
    ServerAppOptions options_;
    std::filesystem::path dbPath_;
    std::unique_ptr<ServerApp> app_;
    int port_ = 0;
};

}  // namespace qv::test
