// A one-row push and a pull of a full page (2,000 rows) on a kept-alive connection, with the
// server's end of the connection sending at once, as the server sets it, and coalescing small
// writes, the system's default: `nodelay:1` against `nodelay:0`. The server writes a reply's header
// and its body apart; coalescing, the body waits for the caller's acknowledgement of the header,
// which the caller delays (some 40 ms on Linux) while it waits for the rest.
#include "base/Uuid.h"
#include "common/MachineLoad.h"
#include "common/RatioReporter.h"
#include "common/ShuffledRuns.h"
#include "common/SyncAccount.h"
#include "server/ServerApp.h"
#include "support/ServerSocketEnd.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using qv::bench::SyncAccount;

namespace {

// The server in this process and one account calling it, whose connection's server end is set
// as each case asks.
class World {
public:
    World() {
        fs::create_directories(folder_);
        qv::ServerAppOptions options;
        options.store.dbPath = (folder_ / "server.db").string();
        options.store.testMode = true;
        options.store.passwordIterations = 1000;
        server_ = std::make_unique<qv::ServerApp>(options);
        server_->start();
        account_ = std::make_unique<SyncAccount>(server_->port(), [this](socket_t sock) {
            clientSocket_ = sock;
            ++connections_;
        });
    }
    ~World() {
        account_.reset();
        server_.reset();
        fs::remove_all(folder_);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SyncAccount& account() { return *account_; }

    // Sets whether the server's end of the account's connection sends at once, unless it is set so
    // already; the connection must be made (a call made on it). False when its end is not found.
    bool sendAtOnce(bool noDelay) {
        const int connection = connections_;
        if (connection == setConnection_ && noDelay == setNoDelay_) return true;
        const auto serverEnd = qv::test::serverSocketEnd(server_->port(), clientSocket_);
        const int value = noDelay ? 1 : 0;
        if (!serverEnd || ::setsockopt(*serverEnd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) != 0) return false;
        setConnection_ = connection;
        setNoDelay_ = noDelay;
        return true;
    }

private:
    fs::path folder_ = fs::temp_directory_path() / ("qv-reply-bench-" + qv::Uuid::randomV4());
    std::unique_ptr<qv::ServerApp> server_;
    std::unique_ptr<SyncAccount> account_;
    // The client's socket and how many it has made: a kept-alive connection the server closed
    // after its idle time between cases is made again on the next call.
    std::atomic<int> clientSocket_{-1};
    std::atomic<int> connections_{0};
    int setConnection_ = -1;
    bool setNoDelay_ = false;
};

World* world = nullptr;

// Runs `call` on the account's connection with its server end set as the case's argument says.
void timeCalls(benchmark::State& state, const std::function<void(SyncAccount&)>& call) {
    const bool noDelay = state.range(0) != 0;
    SyncAccount& account = world->account();
    // Makes the connection again where the server closed it.
    call(account);
    if (account.failure.empty() && !world->sendAtOnce(noDelay)) account.failure = "the server's end was not found";
    for (auto _ : state) {
        if (!account.failure.empty()) break;
        call(account);
        if (!world->sendAtOnce(noDelay)) account.failure = "the server's end was not found";
    }
    if (!account.failure.empty()) state.SkipWithError(account.failure.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    World made;
    world = &made;
    if (!made.account().failure.empty()) {
        std::fprintf(stderr, "%s\n", made.account().failure.c_str());
        return 1;
    }
    std::printf("one-row pushes and pulls of a %d-row page on a kept-alive connection, the server's end "
                "sending at once and coalescing; load at start %s\n",
                SyncAccount::kPageRows, qv::bench::machineLoad().c_str());
    benchmark::RegisterBenchmark("push", [](benchmark::State& state) {
        timeCalls(state, [](SyncAccount& account) { account.push(1); });
    })->ArgName("nodelay")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("pull", [](benchmark::State& state) {
        timeCalls(state, [](SyncAccount& account) { account.pullFirstPage(); });
    })->ArgName("nodelay")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (!qv::bench::initializeShuffledRuns(argc, argv, 5)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({
        {"a one-row push, sending at once against coalescing", "push/nodelay:1/real_time", "push/nodelay:0/real_time",
         0.5},
        {"a pull of a full page, sending at once against coalescing", "pull/nodelay:1/real_time",
         "pull/nodelay:0/real_time", 1.1},
    });
    std::printf("load at the end %s\n", qv::bench::machineLoad().c_str());
    benchmark::Shutdown();
    return 0;
}
