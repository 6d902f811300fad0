// Push and pull throughput of a large company against the stand-in server on loopback.
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "db/masters/UserRepo.h"
#include "db/seed/SignupResponse.h"
#include "server/ServerApp.h"
#include "services/clients/ServerEndpoint.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 100'000;

struct Machine {
    fs::path folder;
    std::string deviceId;
    std::shared_ptr<qv::MemoryPreferenceStore> prefs = std::make_shared<qv::MemoryPreferenceStore>();
    std::shared_ptr<qv::FileKeySecretProtector> protector;

    Machine(const fs::path& root, std::string device) : folder(root / device), deviceId(std::move(device)) {
        fs::create_directories(folder);
        protector = std::make_shared<qv::FileKeySecretProtector>(folder / "token.key");
    }
    void use() const {
        qv::AppDatabase::instance().setPath((folder / "billing.db").string());
        qv::StorageService::install(prefs, protector);
        qv::DeviceContext::setDeviceId(deviceId);
    }
};

// A server with one signed-up account, and machine A holding its company plus kRows parties.
struct World {
    fs::path root = fs::temp_directory_path() / ("qv-sync-bench-" + qv::Uuid::randomV4());
    std::unique_ptr<qv::ServerApp> server;
    qv::Json signup;
    std::string token;
    std::string companyId;
    Machine a{root, "DEV-A"};
    Machine b{root, "DEV-B"};

    World() {
        qv::ServerAppOptions options;
        options.store.dbPath = (root / "server.db").string();
        options.store.testMode = true;
        options.store.passwordIterations = 1000;
        server = std::make_unique<qv::ServerApp>(options);
        const int port = server->start();
        qv::ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(port));
        httplib::Client client("127.0.0.1", port);
        signup = qv::Json::parse(client.Post("/quorvane/user/signup",
                                             R"({"name":"Bench","mobile":"9000000000","email":"bench@example.com",)"
                                             R"("password":"secret12@","deviceId":"BENCH"})",
                                             "application/json")
                                     ->body);
        token = qv::Json::parse(client.Post("/quorvane/auth/login",
                                            R"({"username":"bench@example.com","password":"secret12@",)"
                                            R"("device_id":"BENCH","device_name":"host","os_name":"linux","appVersion":"1"})",
                                            "application/json")
                                    ->body)
                    .value("accessToken", "");
        companyId = signup["companies"][0]["company_id"];
        for (const Machine* m : {&a, &b}) signUpOn(*m);
        writeParties();
    }
    ~World() {
        qv::AppDatabase::instance().setPath({});
        qv::StorageService::install(nullptr, nullptr);
        server.reset();
        fs::remove_all(root);
    }

    void signUpOn(const Machine& m) const {
        m.use();
        qv::UserRepo::setupOrganization(qv::SignupResponse::fromJson(signup));
        qv::StorageService::addKey("user_token", token);
        qv::SyncState::setLastPulledAt(companyId, signup["server_time"]);
    }
    void writeParties() const {
        a.use();
        const std::int64_t now = qv::Clock::now();
        qv::AppDatabase::instance().database().inTransaction([&](qv::Txn& txn) {
            for (int i = 0; i < kRows; ++i) {
                const std::string id = "bench-" + std::to_string(i);
                txn.insert("party", qv::Json{{"party_id", id}, {"company_id", companyId}, {"party_name", "Party " + id},
                                             {"party_type", "Customer"}, {"party_mobile", "m-" + id},
                                             {"created_at", now}, {"updated_at", now}, {"sync_version", 1},
                                             {"is_deleted", 0}, {"device_id", a.deviceId}});
            }
        });
    }
};

void BM_PushThenPull(benchmark::State& state) {
    const bool pull = state.range(0) == 1;
    World world;
    world.a.use();
    if (pull) {
        qv::SyncService().pushChanges(world.companyId);
        world.b.use();
    }
    for (auto _ : state) {
        if (pull) {
            qv::SyncService().sync(world.companyId);
        } else {
            qv::SyncService().pushChanges(world.companyId);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

// Arg 0 times the push of 100k rows from A; arg 1 times B's pull and apply of them.
BENCHMARK(BM_PushThenPull)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
