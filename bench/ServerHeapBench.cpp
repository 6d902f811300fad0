// Ordinary pulls and pushes against the stand-in server with its heap settings (ServerHeap) and
// without them, side by side. Each server runs in a process of its own, forked before this one
// starts any thread or sets anything of its heap: the two differ only in whether the settings were
// applied, as the server's own program applies them first thing. The settings must give memory
// back after floods without slowing what the desktop asks every day: a pull of a full page of
// 2,000 rows and a push of one row, each against the same call to the server without them.
#include "base/Uuid.h"
#include "common/MachineLoad.h"
#include "common/RatioReporter.h"
#include "common/ShuffledRuns.h"
#include "common/SyncAccount.h"
#include "server/ServerApp.h"
#include "server/ServerHeap.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using qv::bench::SyncAccount;

namespace {

// A server in a child process, with or without the heap settings, on a free port.
class ServerChild {
public:
    ServerChild(bool heapSettings, const fs::path& folder) {
        int portPipe[2];
        int lifePipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(lifePipe) != 0) return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            ::close(portPipe[0]);
            ::close(lifePipe[1]);
            serve(heapSettings, folder, portPipe[1], lifePipe[0]);
        }
        ::close(portPipe[1]);
        ::close(lifePipe[0]);
        life_ = lifePipe[1];
        if (::read(portPipe[0], &port_, sizeof(port_)) != sizeof(port_)) port_ = 0;
        ::close(portPipe[0]);
    }
    ~ServerChild() {
        // The child serves until this end of its pipe closes.
        if (life_ >= 0) ::close(life_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;

    int port() const { return port_; }
    // CPU seconds the server's process has used so far, all its threads together.
    double cpuSeconds() const {
        std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(file, line);
        // The fields after the command's name, which ends the last ')'; user and system time
        // are the 12th and 13th of them.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i >= 12) ticks += std::stod(field);
        }
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

private:
    [[noreturn]] static void serve(bool heapSettings, const fs::path& folder, int portOut, int lifeIn) {
        if (heapSettings) qv::ServerHeap::apply();
        int port = 0;
        {
            qv::ServerAppOptions options;
            options.store.dbPath = (folder / (heapSettings ? "heap-on.db" : "heap-off.db")).string();
            options.store.testMode = true;
            options.store.passwordIterations = 1000;
            qv::ServerApp app(options);
            port = app.start();
            (void)::write(portOut, &port, sizeof(port));
            ::close(portOut);
            char byte = 0;
            while (::read(lifeIn, &byte, 1) > 0) {
            }
            app.stop();
        }
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int port_ = 0;
    int life_ = -1;
};

struct Servers {
    fs::path folder = fs::temp_directory_path() / ("qv-heap-bench-" + qv::Uuid::randomV4());
    std::unique_ptr<ServerChild> on;
    std::unique_ptr<ServerChild> off;
    std::unique_ptr<SyncAccount> onAccount;
    std::unique_ptr<SyncAccount> offAccount;

    Servers() {
        fs::create_directories(folder);
        on = std::make_unique<ServerChild>(true, folder);
        off = std::make_unique<ServerChild>(false, folder);
    }
    ~Servers() {
        onAccount.reset();
        offAccount.reset();
        // The second child holds the first one's pipe too, forked while it was open.
        off.reset();
        on.reset();
        fs::remove_all(folder);
    }
    // Made once the benchmark's own threads may run, each account on its server.
    SyncAccount& account(bool heapSettings) {
        auto& account = heapSettings ? onAccount : offAccount;
        if (!account) account = std::make_unique<SyncAccount>((heapSettings ? on : off)->port());
        return *account;
    }
};

Servers* servers = nullptr;

// The server's CPU seconds and the calls they served, by case, over all its runs.
struct ServerCpu {
    double seconds = 0;
    double calls = 0;
};
std::map<std::string, ServerCpu>& serverCpu() {
    static std::map<std::string, ServerCpu> spent;
    return spent;
}

// Runs `call` against the server with or without the settings, counting the server's CPU.
void timeCalls(benchmark::State& state, bool heapSettings, const std::string& name,
               const std::function<void(SyncAccount&)>& call) {
    SyncAccount& account = servers->account(heapSettings);
    const ServerChild& server = heapSettings ? *servers->on : *servers->off;
    const double before = server.cpuSeconds();
    for (auto _ : state) {
        if (!account.failure.empty()) break;
        call(account);
    }
    ServerCpu& spent = serverCpu()[name];
    spent.seconds += server.cpuSeconds() - before;
    spent.calls += static_cast<double>(state.iterations());
    if (!account.failure.empty()) state.SkipWithError(account.failure.c_str());
}

void printServerCpu() {
    std::printf("\nThe server's CPU per call (all runs), heap settings on against off:\n");
    for (const char* call : {"pull", "push"}) {
        const ServerCpu on = serverCpu()[std::string(call) + "/heap_on"];
        const ServerCpu off = serverCpu()[std::string(call) + "/heap_off"];
        if (on.calls <= 0 || off.calls <= 0 || off.seconds <= 0) {
            std::printf("  %s: not run\n", call);
            continue;
        }
        const double perOn = on.seconds / on.calls;
        const double perOff = off.seconds / off.calls;
        std::printf("  %s: ratio %.2f  [%.3f ms / %.3f ms]\n", call, perOn / perOff, perOn * 1e3, perOff * 1e3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the servers' processes start from a heap nobody has set.
    Servers both;
    servers = &both;
    if (both.on->port() <= 0 || both.off->port() <= 0) {
        std::fprintf(stderr, "a server did not start\n");
        return 1;
    }
    std::printf("pulls of a %d-row page and one-row pushes, with the server's heap settings and without; "
                "load at start %s\n",
                qv::bench::SyncAccount::kPageRows, qv::bench::machineLoad().c_str());
    for (const bool heapSettings : {true, false}) {
        const std::string suffix = heapSettings ? "/heap_on" : "/heap_off";
        benchmark::RegisterBenchmark(("pull" + suffix).c_str(), [heapSettings, suffix](benchmark::State& state) {
            timeCalls(state, heapSettings, "pull" + suffix, [](SyncAccount& account) { account.pullFirstPage(); });
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("push" + suffix).c_str(), [heapSettings, suffix](benchmark::State& state) {
            timeCalls(state, heapSettings, "push" + suffix, [](SyncAccount& account) { account.push(1); });
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    if (!qv::bench::initializeShuffledRuns(argc, argv, 5)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({
        {"a pull of a full page, heap settings on against off", "pull/heap_on/real_time", "pull/heap_off/real_time",
         1.1},
        {"a one-row push, heap settings on against off", "push/heap_on/real_time", "push/heap_off/real_time", 1.1},
    });
    printServerCpu();
    std::printf("load at the end %s\n", qv::bench::machineLoad().c_str());
    benchmark::Shutdown();
    return 0;
}
