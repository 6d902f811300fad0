// Push and pull throughput of a large company against the stand-in server on loopback. The goal,
// 20,000 rows a second each way, is printed beside each figure with the machine's load (from
// /proc/loadavg): on a busy machine waiting for a core lowers the figures.
#include "base/Clock.h"
#include "common/MachineLoad.h"
#include "common/RatioReporter.h"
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
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// The party count that writeParties inserts, missingRows expects exactly, and the rate is worked
// out from; it is also part of each benchmark's name.
constexpr int kRows = 100'000;

// One simulated device with its own folder, database file, key file and preferences. Both devices
// live in this process and share its global services, so just one is in use at a time.
struct Machine {
    fs::path folder;
    std::string deviceId;
    std::shared_ptr<qv::MemoryPreferenceStore> prefs = std::make_shared<qv::MemoryPreferenceStore>();
    std::shared_ptr<qv::FileKeySecretProtector> protector;

    // `folder` is declared before `deviceId`, so it is built from `device` before that string is
    // moved away. The protector waits for the body because its key file sits in a folder that must
    // be created first.
    Machine(const fs::path& root, std::string device) : folder(root / device), deviceId(std::move(device)) {
        fs::create_directories(folder);
        protector = std::make_shared<qv::FileKeySecretProtector>(folder / "token.key");
    }
    // Points the process-wide database, storage and device id at this machine. Whatever goes
    // through them afterwards acts as this machine until the other one's use() is called.
    void use() const {
        qv::AppDatabase::instance().setPath((folder / "billing.db").string());
        qv::StorageService::install(prefs, protector);
        qv::DeviceContext::setDeviceId(deviceId);
    }
};

// A server with one signed-up account, and machine A holding its company plus kRows parties.
struct World {
    // Must stay declared above `a` and `b`, whose initializers read it. The random part of the
    // name keeps runs from sharing files.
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
        // The server's database file goes directly under `root`, which exists by now because
        // constructing `a` and `b` created their folders inside it.
        server = std::make_unique<qv::ServerApp>(options);
        const int port = server->start();
        // Comes after start(), which returns the port the clients have to use.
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
        // This leaves B as the machine in use, so writeParties switches back to A before
        // inserting.
        for (const Machine* m : {&a, &b}) signUpOn(*m);
        writeParties();
    }
    // The global services let go of the machines' files and the server is destroyed before the
    // folder holding all their data is deleted.
    ~World() {
        qv::AppDatabase::instance().setPath({});
        qv::StorageService::install(nullptr, nullptr);
        server.reset();
        fs::remove_all(root);
    }

    // use() has to come first, since the calls after it write to whichever machine is current.
    // Both machines are set up from the same sign-up response, so they hold the same company.
    void signUpOn(const Machine& m) const {
        m.use();
        qv::UserRepo::setupOrganization(qv::SignupResponse::fromJson(signup));
        qv::StorageService::addKey("user_token", token);
        // The sign-up's server time is earlier than A's push of the parties, so the rows B has to
        // fetch are newer than its mark.
        qv::SyncState::setLastPulledAt(companyId, signup["server_time"]);
    }
    void writeParties() const {
        a.use();
        const std::int64_t now = qv::Clock::now();
        // One transaction covers all the inserts, instead of a commit for each row.
        qv::AppDatabase::instance().database().inTransaction([&](qv::Txn& txn) {
            for (int i = 0; i < kRows; ++i) {
                // The "bench-" prefix is what the LIKE 'bench-%' counts on both sides look for, so
                // changing it here means changing it in both queries. Row 7 gets the id "bench-7"
                // and the mobile "m-bench-7".
                const std::string id = "bench-" + std::to_string(i);
                txn.insert("party", qv::Json{{"party_id", id}, {"company_id", companyId}, {"party_name", "Party " + id},
                                             {"party_type", "Customer"}, {"party_mobile", "m-" + id},
                                             {"created_at", now}, {"updated_at", now}, {"sync_version", 1},
                                             {"is_deleted", 0}, {"device_id", a.deviceId}});
            }
        });
    }
};

// A rate below this is printed as MISSED but does not change the exit code.
constexpr double kGoalRowsPerSecond = 20'000;

// CPU seconds this process (client and in-process server together) has used so far.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 500,000 us give 2.5.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The benchmark's parties the server holds for the company, read from its file apart from it.
long long partiesOnServer(const World& world) {
    sqlite3* handle = nullptr;
    // Stays -1 if the open, the prepare or the step fails, so a failed read can't pass for a real
    // count and missingRows reports the run as short.
    long long found = -1;
    if (sqlite3_open_v2((world.root / "server.db").c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle,
                               "SELECT COUNT(*) FROM sync_rows WHERE table_name = 'party' AND company_id = ?"
                               " AND row_id LIKE 'bench-%' AND is_deleted = 0",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, world.companyId.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) found = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    // Also runs when the open failed, because SQLite usually hands back a handle even then and it
    // still has to be closed.
    sqlite3_close(handle);
    return found;
}

// The benchmark's parties the machine in use holds.
long long partiesHere(const World& world) {
    // Counts in the database chosen by the last use(), so the caller must have switched to the
    // machine it means. COUNT(*) yields one row even when nothing matches.
    return qv::AppDatabase::instance()
        .database()
        .queryOne("SELECT COUNT(*) AS n FROM party WHERE company_id = ? AND party_id LIKE 'bench-%' AND is_deleted = 0",
                  qv::Json::array({world.companyId}))
        ->at("n")
        .get<long long>();
}

const std::string kPush = "push/" + std::to_string(kRows);
const std::string kPull = "pull/" + std::to_string(kRows);
// Google Benchmark adds this to the reported name because of Iterations(1) and UseRealTime() in
// main. If those settings change, this text must follow, or printGoals finds no time and prints
// "not run".
const std::string kRunSuffix = "/iterations:1/real_time";

// Why a run's rate is not shown, by benchmark name: a rate counts only when every row arrived.
std::map<std::string, std::string>& failures() {
    static std::map<std::string, std::string> failed;
    return failed;
}

// Empty when the run moved every row; else what is missing.
std::string missingRows(const World& world, bool pull, const qv::SyncResult& result) {
    // Checks go from the sync's own result to the server's count and then, for a pull, to machine
    // B's count, so the message names the first place where rows are missing.
    if (!result.isCompleted()) return std::string(pull ? "pull" : "push") + " did not complete";
    const long long server = partiesOnServer(world);
    if (server != kRows) return "the server holds " + std::to_string(server) + " of " + std::to_string(kRows) + " rows";
    if (!pull) return {};
    const long long here = partiesHere(world);
    if (here != kRows) return "machine B holds " + std::to_string(here) + " of " + std::to_string(kRows) + " rows";
    return {};
}

// Times the push of every row from A, or (`pull`) B's pull and apply of them once A pushed them.
void pushOrPull(benchmark::State& state, bool pull) {
    const std::string name = (pull ? kPull : kPush) + kRunSuffix;
    // Each run builds its own server and machines, so the pull does not depend on the push
    // benchmark having run. This happens before the timed loop and is not measured.
    World world;
    world.a.use();
    if (pull) {
        // This untimed push fills the server. It is checked as a push, since B has no parties yet.
        const std::string missing = missingRows(world, false, qv::SyncService().pushChanges(world.companyId));
        if (!missing.empty()) {
            failures()[name] = "before the pull, " + missing;
            state.SkipWithError(failures()[name].c_str());
            return;
        }
        world.b.use();
    }
    state.SetLabel("load " + qv::bench::machineLoad());
    // Read after the setup, so the counter leaves out the sign-up, the inserts and the push that
    // precedes a pull.
    const double cpuBefore = processCpuSeconds();
    qv::SyncResult result = qv::SyncResult::failed("not run");
    for (auto _ : state) {
        result = pull ? qv::SyncService().sync(world.companyId) : qv::SyncService().pushChanges(world.companyId);
    }
    // The server's threads included: the figure a busy machine cannot inflate.
    state.counters["process_cpu_s"] = processCpuSeconds() - cpuBefore;
    state.SetItemsProcessed(state.iterations() * kRows);
    // The rows are counted after the loop and after the CPU reading, so checking adds to neither
    // figure.
    const std::string missing = missingRows(world, pull, result);
    if (!missing.empty()) {
        failures()[name] = missing;
        state.SkipWithError(missing.c_str());
    }
}

void printGoals(const qv::bench::RatioReporter& reporter) {
    std::printf("\nGoals (rows per second of real time; load now %s):\n", qv::bench::machineLoad().c_str());
    for (const std::string& name : {kPush, kPull}) {
        // Failures are looked up first, so a run that lost rows shows its reason and never a rate.
        const auto failed = failures().find(name + kRunSuffix);
        if (failed != failures().end()) {
            std::printf("  %s rows: no rate, %s\n", name.c_str(), failed->second.c_str());
            continue;
        }
        const auto seconds = reporter.realSeconds(name + kRunSuffix);
        // Covers a benchmark left out by a command-line filter, and keeps the division below from
        // dividing by zero.
        if (!seconds || *seconds <= 0) {
            std::printf("  %s rows: not run\n", name.c_str());
            continue;
        }
        // For 100,000 rows, 4 s gives 25,000 rows/s, ratio 1.25, "met"; 10 s gives 10,000 rows/s,
        // ratio 0.50, "MISSED".
        const double rate = kRows / *seconds;
        std::printf("  %s rows: %.0f rows/s (goal >= %.0f) ratio %.2f %s  [%.2f s]\n", name.c_str(), rate,
                    kGoalRowsPerSecond, rate / kGoalRowsPerSecond, rate >= kGoalRowsPerSecond ? "met" : "MISSED",
                    *seconds);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("sync of %d parties on loopback; load at start %s\n", kRows, qv::bench::machineLoad().c_str());
    for (const bool pull : {false, true}) {
        // Registered at run time because the names are built from kRows. `pull` is captured by
        // value, as the lambda runs after this loop has ended.
        benchmark::RegisterBenchmark((pull ? kPull : kPush).c_str(), [pull](benchmark::State& state) {
            pushOrPull(state, pull);
        })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the times the reporter collected and the failures noted during the runs, so it has to
    // follow them.
    printGoals(reporter);
    benchmark::Shutdown();
    return 0;
}
