#include "GzipBomb.h"
#include "ServerProcess.h"
#include "SyncTestHelpers.h"

#include "base/Uuid.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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

// The sanitizer's allocator keeps freed blocks in quarantine and maps memory its own way: a
// sanitized server's resident memory is the sanitizer's, not the server's heap's. A sanitized test
// run measures a plain build of the server where QV_PLAIN_SERVER names one.
#ifdef QV_ADDRESS_SANITIZER
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const char* plainServer() { return std::getenv("QV_PLAIN_SERVER"); }

// What the heap keeps once a flood has ended: of each of its four arenas up to 4 MB of free top.
constexpr std::size_t kHeapKept = 16 * kMiB;
// A slow machine's measures move by a few megabytes: its threads' stacks and the allocator's
// bookkeeping.
constexpr std::size_t kMargin = 8 * kMiB;

// `bodies` pushes sent at once, each the body `bodyOf(i)` gives; their statuses. With `untilStored`,
// a push the server has no room for yet is sent again until it is stored, as the desktop sends
// its page again (sooner than told, within a minute): each status is then the last.
std::vector<int> pushAtOnce(int port, const SignedUp& owner, int bodies, const httplib::Headers& more,
                            const std::function<std::string(int)>& bodyOf, bool untilStored = false) {
    std::vector<int> statuses(bodies);
    // Made before any is sent, so that they arrive together however fast this program makes them.
    std::vector<std::string> texts;
    for (int i = 0; i < bodies; ++i) texts.push_back(bodyOf(i));
    std::vector<std::thread> senders;
    const auto until = std::chrono::steady_clock::now() + 60s;
    for (int i = 0; i < bodies; ++i) {
        senders.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60, 0);
            httplib::Headers headers = more;
            headers.emplace("Authorization", "Bearer " + owner.token);
            const std::string& body = texts[i];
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
    // The most the server holds in it above where it started, as measured with room for a slow
    // machine.
    std::size_t held;
    // What the server keeps of it by design: the database's page cache, once rows are stored.
    std::size_t kept;
};

// The server's resident memory through a flood of large bodies and after. Freed blocks once
// stayed in the C library's per-thread arenas: three floods of gzip pushes took the server to
// 2.2 GB, where it stayed at rest with 5.5 MB in use, and one took it past 500 MB; the trees of
// pushed rows kept some 70 MB after a flood of pages, beside the database's cache; large blocks
// carved from the arenas took a gzip flood to 190-260 MB. It stays near what its bodies really
// hold, and falls back to what it keeps by design once a flood ends.
TEST(ServerMemoryTest, ResidentMemoryStaysWithinTheRoomInAFloodAndFallsBackAfter) {
    const bool measured = !kSanitized || plainServer();
    // Not blanks, which the JSON reader would keep a copy of as it skipped them.
    const std::string bomb = gzipBomb(60u << 20, 'x');
    const Flood floods[] = {
        // Some 60 KB each, inflating to 60 MB; one read whole is no push: it is no JSON. Twice
        // over where memory is measured: in one flood the blocks a heap holds too long may still
        // happen to go back at once.
        {"64 gzip pushes, twice where measured",
         [&](int port, const SignedUp& owner) {
             std::vector<int> statuses;
             for (int flood = 0; flood < (measured ? 2 : 1); ++flood) {
                 const std::vector<int> answered =
                     pushAtOnce(port, owner, 64, {{"Content-Encoding", "gzip"}}, [&](int) { return bomb; });
                 statuses.insert(statuses.end(), answered.begin(), answered.end());
             }
             return statuses;
         },
         {400, 503},
         // The caller's share lets one body at a time grow to 60 MB: its text doubles into 64 MB
         // beside the 32 MB it leaves, with a few bodies still small beside it (125-135 MB above
         // the start; 170-245 MB with the large blocks carved from the arenas).
         160 * kMiB,
         0},
        // A page the server has no room for is refused before its upload (and its connection
        // closed, which a client sending without asking first may see only as the cut). Where
        // memory is measured, each is sent again until stored: a server that stored few or none
        // would have little to give back. Against a sanitized server (a quarter of the speed) the
        // first answers stand.
        {"32 pages of parties",
         [measured](int port, const SignedUp& owner) {
             return pushAtOnce(port, owner, 32, {}, [&](int i) { return pageOfParties(owner.companyId, i); },
                               measured);
         },
         measured ? std::set<int>{200} : std::set<int>{0, 200, 503},
         // The pages the caller's share lets in at once, read and parsed, beside the database's
         // cache as it fills: 130-165 MB above the start, by how the pages and the writes overlap.
         // Kept: the cache's 64 MiB of pages with what holds them (each page's header, the
         // connections' statements and schema), 82-86 MB above the start with the heap's kept tops
         // once the flood has ended, which left 4-6 MB of room below the bound against a margin
         // of 8. The trees of the pushed rows once kept 70 MB more.
         200 * kMiB,
         80 * kMiB},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        const fs::path db = fs::path(::testing::TempDir()) / ("server-memory-" + Uuid::randomV4() + ".db");
        {
            ServerProcess server(db, 0, false, plainServer() ? plainServer() : QV_SERVER_EXECUTABLE);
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
            const std::size_t nearStart = start + flood.kept + kHeapKept + kMargin;
            while (measured && after > nearStart && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(100ms);
                after = server.residentBytes();
            }
            std::cout << flood.name << ": resident " << start / kMiB << " MB at start, at most " << peak / kMiB
                      << " MB in the flood, " << after / kMiB << " MB after" << std::endl;
            if (measured) {
                EXPECT_LT(peak.load(), start + flood.held);
                EXPECT_LT(after, nearStart);
            }
        }
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
    }
    if (!measured) {
        GTEST_SKIP() << "the floods ran; resident memory bounds are checked against a plain server only "
                        "(QV_PLAIN_SERVER names one)";
    }
}

}  // namespace
}  // namespace qv::test
