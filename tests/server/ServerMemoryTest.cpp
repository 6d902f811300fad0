#include "GzipBomb.h"
#include "ServerProcess.h"
#include "SyncTestHelpers.h"

#include "base/Uuid.h"
#include "server/ConnectionLimits.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The sanitizer's allocator keeps freed blocks in quarantine and maps memory its own way: the
// executable's resident memory is then the sanitizer's, not the server's.
#ifdef QV_ADDRESS_SANITIZER
constexpr bool kResidentMemoryIsTheServers = false;
#else
constexpr bool kResidentMemoryIsTheServers = true;
#endif

// `bodies` pushes sent at once, each the body `bodyOf(i)` gives; their statuses. With `untilStored`,
// a push the server has no room for yet is sent again until it is stored, as the desktop sends
// its page again (sooner than told, within a minute): each status is then the last.
std::vector<int> pushAtOnce(int port, const SignedUp& owner, int bodies, const httplib::Headers& more,
                            const std::function<std::string(int)>& bodyOf, bool untilStored = false) {
    std::vector<int> statuses(bodies);
    std::vector<std::thread> senders;
    const auto until = std::chrono::steady_clock::now() + 60s;
    for (int i = 0; i < bodies; ++i) {
        senders.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60, 0);
            httplib::Headers headers = more;
            headers.emplace("Authorization", "Bearer " + owner.token);
            const std::string body = bodyOf(i);
            for (;;) {
                const auto result = client.Post("/quorvane/sync/push", headers, body, "application/json");
                statuses[i] = result ? result->status : 0;
                const bool refused = statuses[i] == 503 || statuses[i] == 0;
                if (!untilStored || !refused || std::chrono::steady_clock::now() > until) break;
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    for (std::thread& sender : senders) sender.join();
    return statuses;
}

// Pages of 500 parties with long notes, some 4 MB each: the rows' trees are small blocks.
std::string pageOfParties(const std::string& companyId, int page) {
    Json changes = Json::array();
    for (int i = 0; i < 500; ++i) {
        const std::string id = "m" + std::to_string(page) + "-" + std::to_string(i);
        Json change = partyChange(companyId, id, 1, 10, "Party " + id);
        change["payload"]["notes"] = std::string(8000, 'x');
        changes.push_back(std::move(change));
    }
    return pushBody(companyId, changes).dump();
}

struct Flood {
    const char* name;
    std::function<std::vector<int>(int port, const SignedUp& owner)> send;
    // What each push may be answered.
    std::set<int> answers;
    // What the server keeps of it by design: the database's page cache, once rows are stored.
    std::size_t kept;
};

// The server's resident memory through a flood of large bodies and after. Freed blocks once
// stayed in the C library's per-thread arenas: three floods of gzip pushes took the server to
// 2.2 GB, where it stayed at rest with 5.5 MB in use, and one took it past 500 MB; the trees of
// pushed rows kept some 70 MB after a flood of pages, beside the database's cache. It stays within the room bodies share,
// beside what the program itself holds, and falls back near where it started once a flood ends.
TEST(ServerMemoryTest, ResidentMemoryStaysWithinTheRoomInAFloodAndFallsBackAfter) {
    // Not blanks, which the JSON reader would keep a copy of as it skipped them.
    const std::string bomb = gzipBomb(60u << 20, 'x');
    const Flood floods[] = {
        // Some 60 KB each, inflating to 60 MB; one read whole is no push: it is no JSON.
        {"64 gzip pushes",
         [&](int port, const SignedUp& owner) {
             return pushAtOnce(port, owner, 64, {{"Content-Encoding", "gzip"}}, [&](int) { return bomb; });
         },
         {400, 503},
         0},
        // A page the server has no room for is refused before its upload (and its connection
        // closed, which a client sending without asking first may see only as the cut). Where
        // memory is measured, each is sent again until stored: a server that stored few or none
        // would have little to give back. Under the sanitizer (a quarter of the speed) the first
        // answers stand.
        {"32 pages of parties",
         [](int port, const SignedUp& owner) {
             return pushAtOnce(port, owner, 32, {}, [&](int i) { return pageOfParties(owner.companyId, i); },
                               kResidentMemoryIsTheServers);
         },
         kResidentMemoryIsTheServers ? std::set<int>{200} : std::set<int>{0, 200, 503},
         64 * kMiB},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        const fs::path db = fs::path(::testing::TempDir()) / ("server-memory-" + Uuid::randomV4() + ".db");
        {
            ServerProcess server(db);
            const int port = server.port();
            ASSERT_GT(port, 0);
            const SignedUp owner = signUp(port, "memory@example.com", "9000000092");
            ASSERT_FALSE(owner.token.empty());
            const std::size_t start = server.residentBytes();
            std::atomic<bool> flooding{true};
            std::atomic<std::size_t> peak{start};
            std::thread watcher([&] {
                while (flooding) {
                    peak = std::max(peak.load(), server.residentBytes());
                    std::this_thread::sleep_for(2ms);
                }
            });
            for (const int status : flood.send(port, owner)) EXPECT_EQ(flood.answers.count(status), 1u) << status;
            flooding = false;
            watcher.join();
            // Given back as the requests end, or soon after: looked at until it is, for ten seconds.
            std::size_t after = server.residentBytes();
            const auto until = std::chrono::steady_clock::now() + 10s;
            const std::size_t nearStart = start + flood.kept + 32 * kMiB;
            while (kResidentMemoryIsTheServers && after > nearStart && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(100ms);
                after = server.residentBytes();
            }
            std::cout << flood.name << ": resident " << start / kMiB << " MB at start, at most " << peak / kMiB
                      << " MB in the flood, " << after / kMiB << " MB after" << std::endl;
            if (kResidentMemoryIsTheServers) {
                // The program's own, besides: its code, libraries and thread stacks.
                constexpr std::size_t kProgram = 50 * kMiB;
                EXPECT_LT(peak.load(), ConnectionLimits{}.maxAwaitedBodyBytes + 64 * kMiB + kProgram);
                EXPECT_LT(after, nearStart);
            }
        }
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
    }
    if (!kResidentMemoryIsTheServers) {
        GTEST_SKIP() << "the floods ran; resident memory bounds are checked without the address sanitizer only";
    }
}

}  // namespace
}  // namespace qv::test
