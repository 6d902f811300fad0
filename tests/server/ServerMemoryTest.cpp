#include "GzipBomb.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "SyncTestHelpers.h"

#include "base/Uuid.h"
#include "server/ConnectionLimits.h"
#include "server/JsonBody.h"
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

// The head of a request to `path` declaring `length` bytes of body, sent with `token` when there is
// one, and closed once answered.
std::string headOf(const std::string& path, const std::string& token, std::size_t length, const std::string& more = {}) {
    return "POST /quorvane/" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           (token.empty() ? "" : "Authorization: Bearer " + token + "\r\n") + "Connection: close\r\n" +
           "Content-Length: " + std::to_string(length) + "\r\n" + more + "\r\n";
}

// The status the server answered on `connection`, read until it closes; 0 when it answered nothing.
// The answer is read whether or not the request went out whole: a server that refuses a request
// before it has all of it answers and closes, and a client still sending then sees its send cut,
// where an HTTP client reports no answer at all. A refusal is thus told from a lost answer.
int answeredStatus(RawConnection& connection) {
    const std::string answer = connection.answer();
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// `body` posted to `path` from `source` with `token`, and the status answered (0 for none).
int statusOfPost(int port, const std::string& source, const std::string& path, const std::string& token,
                 const std::string& body, const std::string& more = {}) {
    const auto connection = patientConnection(port, source);
    connection->send(headOf(path, token, body.size(), more) + body);
    return answeredStatus(*connection);
}

// The JSON `body` posted to `path` from `source`, and the JSON answered when it came with `status`;
// null otherwise.
Json answerFrom(int port, const std::string& source, const std::string& path, const Json& body, int status) {
    const auto connection = patientConnection(port, source);
    const std::string text = body.dump();
    connection->send(headOf(path, "", text.size()) + text);
    const std::string answer = connection->answer();
    if (answer.rfind("HTTP/1.1 " + std::to_string(status) + " ", 0) != 0) return nullptr;
    return Json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
}

// An account signed up and signed in from `source`, as a caller of an address of its own.
SignedUp signUpFrom(int port, const std::string& source, const std::string& email, const std::string& mobile) {
    const Json made = answerFrom(port, source, "user/signup",
                                 Json{{"name", "Owner"}, {"mobile", mobile}, {"email", email},
                                      {"password", "secret12@"}, {"deviceId", "DESKTOP-1"}},
                                 201);
    const Json in = answerFrom(port, source, "auth/login",
                               Json{{"username", email}, {"password", "secret12@"}, {"device_id", "DESKTOP-1"}}, 200);
    if (!made.is_object() || !in.is_object()) return {};
    return {in.value("accessToken", ""), made["companies"][0]["company_id"].get<std::string>()};
}

// Asks, from `source`, to push `body` as `owner`, and sends none of it yet; whether it was told to
// go on, the room drawn for it.
bool askToPush(std::vector<std::unique_ptr<RawConnection>>& callers, int port, const std::string& source,
               const SignedUp& owner, const std::string& body) {
    callers.push_back(patientConnection(port, source));
    callers.back()->send(headOf("sync/push", owner.token, body.size(), "Expect: 100-continue\r\n"));
    char told[64] = {};
    const ssize_t got = ::recv(callers.back()->fd(), told, sizeof(told) - 1, 0);
    return got > 0 && std::string(told) == "HTTP/1.1 100 Continue\r\n\r\n";
}

// `bodies` pushes sent at once, each the body `bodyOf(i)` gives; their statuses. With `untilStored`,
// a push the server has no room for yet is sent again until it is stored, as the desktop sends
// its page again (sooner than told, within a minute): each status is then the last.
std::vector<int> pushAtOnce(int port, const SignedUp& owner, int bodies, const std::string& more,
                            const std::function<std::string(int)>& bodyOf, bool untilStored = false) {
    std::vector<int> statuses(bodies);
    // Made before any is sent, so that they arrive together however fast this program makes them.
    std::vector<std::string> texts;
    for (int i = 0; i < bodies; ++i) texts.push_back(bodyOf(i));
    std::vector<std::thread> senders;
    const auto until = std::chrono::steady_clock::now() + 60s;
    for (int i = 0; i < bodies; ++i) {
        senders.emplace_back([&, i] {
            for (;;) {
                statuses[i] = statusOfPost(port, "127.0.0.1", "sync/push", owner.token, texts[i], more);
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
        // Some 60 KB each, inflating to 60 MB; one read whole is no push: it is no JSON. On a
        // loaded machine some are answered busy before they have arrived whole (one address may
        // keep 32 connections waiting) and cut: the answer is read still. Twice
        // over where memory is measured: in one flood the blocks a heap holds too long may still
        // happen to go back at once.
        {"64 gzip pushes, twice where measured",
         [&](int port, const SignedUp& owner) {
             std::vector<int> statuses;
             for (int flood = 0; flood < (measured ? 2 : 1); ++flood) {
                 const std::vector<int> answered =
                     pushAtOnce(port, owner, 64, "Content-Encoding: gzip\r\n", [&](int) { return bomb; });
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
        // Payloads carried as text are decoded after the body, on what the body left of one
        // allowance of values for the request: decoded each on an allowance of its own, the 500
        // payloads of empty lists of one 64 MB push took the server 1,041 MB above its start,
        // sent as 105 KB of gzip, and 1,128 MB sent plain. Refused before they are decoded, they
        // hold what the room drew for the largest push.
        {"a push of payloads of empty lists carried as text, gzip and plain",
         [](int port, const SignedUp& owner) {
             const std::string push = pushOfListPayloads(owner.companyId, 500, 43000);
             EXPECT_LE(push.size(), PushLimits::kMaxBodyBytes);
             return std::vector<int>{
                 statusOfPost(port, "127.0.0.1", "sync/push", owner.token, gzipped(push), "Content-Encoding: gzip\r\n"),
                 statusOfPost(port, "127.0.0.1", "sync/push", owner.token, push)};
         },
         {413},
         ConnectionLimits::kLargestPushCost,
         0},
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

// Of its allowance of values, what each of the worst bodies below spends on values of its own.
constexpr std::size_t kOwnValues = 195000;
// A value parsed, at most, of the values these bodies spell: an empty list, its place in the list
// that holds it (which grows by doubling) and its own node.
constexpr std::size_t kParsedValueBytes = 64;

// What a body of `textBytes` should cost the server at most while its request is served: the
// bytes received, the text read from them, and the values its request decodes, one allowance of
// them whether the body spells them or the payloads it carries as text.
constexpr std::size_t worstCostOf(std::size_t textBytes) {
    return 2 * textBytes + JsonBody::kMaxValues * kParsedValueBytes;
}

// The worst bodies the room admits at once: one account's largest push and pages from 31 more
// accounts, each from an address of its own (which the reserve keeps room for), all of payloads of
// empty lists carried as text. Each payload decoded on an allowance of its own, the push alone
// took the server past 1 GB above its start and, beside the pages, to 1,766 MB; a server let map
// 1,500,000 KB (`ulimit -v 1500000`) ended with an allocation that failed. Each is refused before
// its payloads grow, the server stays within what the bodies should cost held together, and it
// serves on.
TEST(ServerMemoryTest, TheWorstBodiesTheRoomAdmitsStayWithinItsBoundAndTheServerServesOn) {
    if (kSanitized && !plainServer()) {
        GTEST_SKIP() << "a sanitized server maps memory its own way; checked against a plain server only "
                        "(QV_PLAIN_SERVER names one)";
    }
    const fs::path db = fs::path(::testing::TempDir()) / ("server-memory-" + Uuid::randomV4() + ".db");
    {
        ServerProcess server(db, 0, false, plainServer() ? plainServer() : QV_SERVER_EXECUTABLE,
                             std::size_t{1'500'000} * 1024);
        const int port = server.port();
        ASSERT_GT(port, 0);
        const SignedUp owner = signUp(port, "memory@example.com", "9000000092");
        ASSERT_FALSE(owner.token.empty());
        std::vector<SignedUp> holders;
        for (int i = 0; i < ConnectionLimits::kOrdinaryPagesKept; ++i) {
            // Five sign-ups an address.
            holders.push_back(signUpFrom(port, "127.0.41." + std::to_string(i / 5 + 1),
                                         "holder" + std::to_string(i) + "@example.com", "93000000" + std::to_string(10 + i)));
            ASSERT_FALSE(holders.back().token.empty()) << "holder " << i;
        }
        // The room is drawn for every body before any is sent, so that all of them are read at once.
        // Each body spends most of its request's allowance on values of its own, and carries in its
        // payloads more than the rest: what it decodes is bounded by one allowance only when the
        // payloads draw on what the body left.
        std::vector<std::string> bodies{pushOfListPayloads(owner.companyId, 500, 43000, kOwnValues)};
        std::vector<std::unique_ptr<RawConnection>> callers;
        ASSERT_TRUE(askToPush(callers, port, "127.0.0.1", owner, bodies.back()));
        for (int i = 0; i < ConnectionLimits::kOrdinaryPagesKept; ++i) {
            bodies.push_back(pushOfListPayloads(holders[i].companyId, 100, 1000, kOwnValues));
            ASSERT_LE(bodies.back().size(), ConnectionLimits::kOrdinaryPageBytes);
            ASSERT_TRUE(askToPush(callers, port, "127.0.42." + std::to_string(i + 1), holders[i], bodies.back()))
                << "holder " << i;
        }
        const std::size_t start = server.residentBytes();
        std::atomic<bool> sending{true};
        std::atomic<std::size_t> peak{start};
        std::thread watcher([&] {
            while (sending) {
                peak = std::max(peak.load(), server.residentBytes());
                std::this_thread::sleep_for(2ms);
            }
        });
        std::vector<int> statuses(callers.size());
        std::vector<std::thread> senders;
        for (std::size_t i = 0; i < callers.size(); ++i) {
            senders.emplace_back([&, i] {
                callers[i]->send(bodies[i]);
                statuses[i] = answeredStatus(*callers[i]);
            });
        }
        for (std::thread& sender : senders) sender.join();
        sending = false;
        watcher.join();
        // Every body at its worst at once, however the server's work on them overlaps.
        std::size_t bound = kMargin;
        for (const std::string& body : bodies) bound += worstCostOf(body.size());
        std::cout << "the worst bodies the room admits: resident " << start / kMiB << " MB at start, at most "
                  << peak / kMiB << " MB, against " << bound / kMiB << " MB they may cost" << std::endl;
        for (std::size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i], 413) << "body " << i;
        EXPECT_LT(peak.load(), start + bound);
        EXPECT_TRUE(server.running());
        // The server serves on: the largest push sent as gzip is refused as well, and a sign-in answered.
        EXPECT_EQ(statusOfPost(port, "127.0.0.1", "sync/push", owner.token, gzipped(bodies.front()),
                           "Content-Encoding: gzip\r\n"),
                  413);
        EXPECT_TRUE(answerFrom(port, "127.0.0.1", "auth/login",
                               Json{{"username", "memory@example.com"}, {"password", "secret12@"},
                                    {"device_id", "DESKTOP-1"}},
                               200)
                        .is_object());
    }
    for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
}

// A push of one party whose payload holds 190,000 strings of 160 characters: its parsed tree is
// many small blocks, some 45 MB of them, so a server let map little more than it holds at rest runs
// short while it builds the tree and holds most of it.
std::string pushOfManyStrings(const std::string& companyId) {
    Json change = partyChange(companyId, "tree", 1, 10, "Party tree");
    change["payload"]["notes"] = Json(std::vector<std::string>(190000, std::string(160, 'y')));
    return pushBody(companyId, Json::array({std::move(change)})).dump();
}

// 500 parties of 120 KB of notes each: few values, much text, so the server runs short as it reads
// or inflates the body.
std::string pushOfLongNotes(const std::string& companyId) {
    Json changes = Json::array();
    for (int i = 0; i < 500; ++i) {
        Json change = partyChange(companyId, "short-" + std::to_string(i), 1, 10, "Party " + std::to_string(i));
        change["payload"]["notes"] = std::string(120 * 1024, 'x');
        changes.push_back(std::move(change));
    }
    return pushBody(companyId, changes).dump();
}

// An allocation that failed while a push was read or stored once ended the server: freeing the
// body's tree takes memory of its own, and an allocation failing there ends the program. On a
// server let map little more than it holds at rest, a push runs short wherever it does, round after
// round (each sent as gzip and plain): the push is answered that the server is busy (or stored,
// where it happened to find room), and the server signs in the next caller. A shortage that struck
// while a large tree was held, twice in a row, once ended the server where the memory set aside for
// freeing it was not given back at the first, or not set aside again for the second.
TEST(ServerMemoryTest, AServerShortOfMemoryAnswersTheRequestThatRanShortAndServesOn) {
    if (kSanitized && !plainServer()) {
        GTEST_SKIP() << "a sanitized server maps memory its own way; checked against a plain server only "
                        "(QV_PLAIN_SERVER names one)";
    }
    struct Shortage {
        const char* name;
        std::function<std::string(const std::string& companyId)> push;
        int rounds;
        // What each push may be answered.
        std::set<int> answers;
    };
    const Shortage shortages[] = {
        {"long notes", pushOfLongNotes, 4, {503}},
        {"a large tree", pushOfManyStrings, 6, {200, 503}},
    };
    const char* executable = plainServer() ? plainServer() : QV_SERVER_EXECUTABLE;
    for (const Shortage& shortage : shortages) {
        SCOPED_TRACE(shortage.name);
        const fs::path db = fs::path(::testing::TempDir()) / ("server-memory-" + Uuid::randomV4() + ".db");
        std::size_t atRest = 0;
        {
            ServerProcess probe(db, 0, false, executable);
            ASSERT_FALSE(signUp(probe.port(), "memory@example.com", "9000000092").token.empty());
            atRest = probe.mappedBytes();
            ASSERT_GT(atRest, 0u);
        }
        {
            ServerProcess server(db, 0, false, executable, atRest + 32 * kMiB);
            const int port = server.port();
            ASSERT_GT(port, 0);
            const Json login{{"username", "memory@example.com"}, {"password", "secret12@"}, {"device_id", "DESKTOP-1"}};
            const Json in = answerFrom(port, "127.0.0.1", "auth/login", login, 200);
            ASSERT_TRUE(in.is_object());
            const SignedUp owner{in["accessToken"].get<std::string>(), in["companies"][0].value("company_id", "")};
            const std::string push = shortage.push(owner.companyId);
            ASSERT_LE(push.size(), PushLimits::kMaxBodyBytes);
            std::string answered;
            int shortInARow = 0;
            int mostShortInARow = 0;
            for (int round = 0; round < shortage.rounds; ++round) {
                const bool gzip = round % 2 == 0;
                SCOPED_TRACE(std::string(gzip ? "sent as gzip" : "sent plain") + ", round " + std::to_string(round));
                const int status = gzip ? statusOfPost(port, "127.0.0.1", "sync/push", owner.token, gzipped(push),
                                                       "Content-Encoding: gzip\r\n")
                                        : statusOfPost(port, "127.0.0.1", "sync/push", owner.token, push);
                EXPECT_EQ(shortage.answers.count(status), 1u) << status;
                answered += " " + std::to_string(status);
                shortInARow = status == 503 ? shortInARow + 1 : 0;
                mostShortInARow = std::max(mostShortInARow, shortInARow);
                if (!server.running()) {
                    ADD_FAILURE() << "the server ended";
                    break;
                }
                EXPECT_TRUE(answerFrom(port, "127.0.0.1", "auth/login", login, 200).is_object());
            }
            std::cout << shortage.name << ": answered" << answered << std::endl;
            EXPECT_GE(mostShortInARow, 2) << "the server never ran short twice in a row";
        }
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
    }
}

}  // namespace
}  // namespace qv::test
