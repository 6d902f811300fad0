#pragma once

#include "base/Json.h"

#include <httplib.h>

#include <memory>
#include <string>

namespace qv::bench {

// An account on a stand-in server, its company holding a full pull page of parties, calling on
// one kept-alive connection as the desktop's client does. A call that fails is recorded in
// `failure`, and the caller stops timing.
struct SyncAccount {
    static constexpr int kPageRows = 2000;
    static constexpr int kRowsPerPush = 500;

    std::unique_ptr<httplib::Client> client;
    httplib::Headers auth;
    std::string companyId;
    int pushed = 0;
    std::string failure;

    // `socketOptions`: called with each socket the client connects, before its first request.
    explicit SyncAccount(int port, httplib::SocketOptions socketOptions = nullptr)
        : client(std::make_unique<httplib::Client>("127.0.0.1", port)) {
        client->set_keep_alive(true);
        // As the desktop's client sends: a request's parts go at once.
        client->set_tcp_nodelay(true);
        client->set_read_timeout(60, 0);
        if (socketOptions) client->set_socket_options(std::move(socketOptions));
        const auto made = client->Post("/quorvane/user/signup",
                                       R"({"name":"Bench","mobile":"9000000000","email":"bench@example.com",)"
                                       R"("password":"secret12@","deviceId":"BENCH"})",
                                       "application/json");
        const auto in = client->Post("/quorvane/auth/login",
                                     R"({"username":"bench@example.com","password":"secret12@","device_id":"BENCH"})",
                                     "application/json");
        if (!made || made->status != 201 || !in || in->status != 200) {
            failure = "could not sign up and in";
            return;
        }
        companyId = Json::parse(made->body)["companies"][0]["company_id"].get<std::string>();
        auth = {{"Authorization", "Bearer " + Json::parse(in->body).value("accessToken", "")}};
        for (int page = 0; page < kPageRows / kRowsPerPush && failure.empty(); ++page) push(kRowsPerPush);
    }

    // Pushes `rows` new parties.
    void push(int rows) {
        Json changes = Json::array();
        for (int i = 0; i < rows; ++i) {
            const std::string id = "bench-" + std::to_string(pushed++);
            const Json payload{{"party_id", id},          {"company_id", companyId},   {"party_name", "Party " + id},
                               {"party_type", "Customer"}, {"party_mobile", "98" + id}, {"created_at", 1000},
                               {"updated_at", 1000},       {"sync_version", 1},         {"is_deleted", 0},
                               {"device_id", "BENCH"}};
            changes.push_back({{"table_name", "party"}, {"row_id", id},     {"operation", "UPDATE"},
                               {"payload", payload},    {"row_version", 1}, {"device_id", "BENCH"},
                               {"created_at", 1000},    {"updated_at", 1000}});
        }
        const Json body{{"company_id", companyId}, {"device_id", "BENCH"}, {"changes", changes}};
        const auto reply = client->Post("/quorvane/sync/push", auth, body.dump(), "application/json");
        if (!reply || reply->status != 200) failure = "a push was refused";
    }

    // Pulls the first page, which must be full.
    void pullFirstPage() {
        const Json body{{"last_pulled_at", 0}, {"last_row_id", nullptr}, {"company_id", companyId}};
        const auto reply = client->Post("/quorvane/sync/pull", auth, body.dump(), "application/json");
        if (!reply || reply->status != 200) {
            failure = "a pull was refused";
        } else if (changesIn(reply->body) != kPageRows) {
            failure = "a pull came back without a full page";
        }
    }

private:
    // How many changes a pull's reply holds: each names its row once.
    static int changesIn(const std::string& reply) {
        int changes = 0;
        for (std::size_t at = reply.find("\"row_id\":"); at != std::string::npos;
             at = reply.find("\"row_id\":", at + 1)) {
            ++changes;
        }
        return changes;
    }
};

}  // namespace qv::bench
