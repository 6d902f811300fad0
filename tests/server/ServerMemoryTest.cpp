#include "GzipBomb.h"
#include "ServerProcess.h"

#include "base/Uuid.h"
#include "server/ConnectionLimits.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Sixty-four gzip pushes of some 60 KB each, sent at once, each inflating to 60 MB; their status
// lines.
std::vector<int> floodWithGzipPushes(int port, const std::string& token, const std::string& bomb) {
    constexpr int kBodies = 64;
    std::vector<int> statuses(kBodies);
    std::vector<std::thread> senders;
    for (int i = 0; i < kBodies; ++i) {
        senders.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60, 0);
            const httplib::Headers headers{{"Content-Encoding", "gzip"}, {"Authorization", "Bearer " + token}};
            const auto result = client.Post("/quorvane/sync/push", headers, bomb, "application/json");
            statuses[i] = result ? result->status : 0;
        });
    }
    for (std::thread& sender : senders) sender.join();
    return statuses;
}

// The server's resident memory through a flood of inflating bodies and after. Freed blocks once
// stayed in the C library's per-thread arenas: three floods took the server to 2.2 GB, where it
// stayed at rest with 5.5 MB in use, and one took it past 500 MB. It stays within the room bodies share, beside what the program
// itself holds, and falls back near where it started once the flood has ended.
TEST(ServerMemoryTest, ResidentMemoryStaysWithinTheRoomInAFloodAndFallsBackAfter) {
    const fs::path db = fs::path(::testing::TempDir()) / ("server-memory-" + Uuid::randomV4() + ".db");
    {
        ServerProcess server(db);
        const int port = server.port();
        ASSERT_GT(port, 0);
        const SignedUp owner = signUp(port, "memory@example.com", "9000000092");
        ASSERT_FALSE(owner.token.empty());
        // Not blanks, which the JSON reader would keep a copy of as it skipped them.
        const std::string bomb = gzipBomb(60u << 20, 'x');
        const std::size_t start = server.residentBytes();
        std::atomic<bool> flooding{true};
        std::atomic<std::size_t> peak{start};
        std::thread watcher([&] {
            while (flooding) {
                peak = std::max(peak.load(), server.residentBytes());
                std::this_thread::sleep_for(2ms);
            }
        });
        for (const int status : floodWithGzipPushes(port, owner.token, bomb)) {
            // One read whole is no push: it is no JSON.
            EXPECT_TRUE(status == 503 || status == 400) << status;
        }
        flooding = false;
        watcher.join();
        // Given back as the requests end, or soon after: looked at until it is, for ten seconds.
        std::size_t after = server.residentBytes();
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (after > start + 32 * kMiB && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
            after = server.residentBytes();
        }
        std::cout << "resident " << start / kMiB << " MB at start, at most " << peak / kMiB << " MB in the flood, "
                  << after / kMiB << " MB after" << std::endl;
#ifdef QV_ADDRESS_SANITIZER
        // The sanitizer's allocator keeps freed blocks in quarantine and maps memory its own way:
        // the executable's resident memory is then the sanitizer's, not the server's.
        GTEST_SKIP() << "resident memory bounds are checked without the address sanitizer only";
#endif
        // The program's own, besides: its code, libraries and thread stacks.
        constexpr std::size_t kProgram = 50 * kMiB;
        EXPECT_LT(peak.load(), ConnectionLimits{}.maxAwaitedBodyBytes + 64 * kMiB + kProgram);
        EXPECT_LT(after, start + 32 * kMiB);
    }
    for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
}

}  // namespace
}  // namespace qv::test
