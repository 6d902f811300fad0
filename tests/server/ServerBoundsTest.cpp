#include "ServerFixture.h"
#include "GzipBomb.h"
#include "RawConnection.h"
#include "SyncTestHelpers.h"

#include "server/BodyCost.h"
#include "server/ConnectionGate.h"

#include "support/FixedClock.h"
#include "support/SetTimeClock.h"
#include "support/HeapInUse.h"
#include "support/HeldHashes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// A request whose body then trickles in, a byte at a time.
struct SlowBody {
    const char* name;
    bool signedIn;
    bool expectContinue;
    std::size_t length;
    // Body bytes sent at once with the headers.
    std::size_t upFront;
};

const SlowBody kSlowBodies[] = {
    {"public body after 100-continue", false, true, 4000, 0},
    {"signed-in body after 100-continue", true, true, 4000, 0},
    {"signed-in body past its first 64 KB", true, false, std::size_t{1} << 20, 64 * 1024 + 10},
};

// What a slow caller sends before its first slow byte.
std::string slowBodyStart(const SlowBody& kind, const std::string& token) {
    std::string head = std::string("POST /quorvane/") + (kind.signedIn ? "sync/push" : "auth/login") +
                       " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(kind.length) + "\r\n";
    if (kind.signedIn) head += "Authorization: Bearer " + token + "\r\n";
    if (kind.expectContinue) head += "Expect: 100-continue\r\n";
    return head + "\r\n" + std::string(kind.upFront, ' ');
}

// A push of `rows` parties with long notes: past the 64 KB the gate holds unasked.
std::string largePush(const std::string& companyId, const std::string& prefix, int rows = 12) {
    Json changes = Json::array();
    for (int i = 0; i < rows; ++i) {
        Json change = partyChange(companyId, prefix + std::to_string(i), 1, 10, "Party " + prefix + std::to_string(i));
        change["payload"]["notes"] = std::string(8000, 'x');
        changes.push_back(change);
    }
    return pushBody(companyId, changes).dump();
}

// The head of a push from `token` that declares `length` bytes of body.
std::string pushHead(const std::string& token, std::size_t length, const std::string& more = {}) {
    return "POST /quorvane/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Authorization: Bearer " + token + "\r\nContent-Length: " + std::to_string(length) + "\r\n" + more + "\r\n";
}

std::int64_t megabytes(std::int64_t bytes) { return bytes >> 20; }

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// What the server first says to a caller who asked to be told to go on: "100 Continue" or its refusal.
std::string firstWords(RawConnection& connection) {
    char buffer[1024];
    const ssize_t got = ::recv(connection.fd(), buffer, sizeof(buffer), 0);
    return std::string(buffer, got > 0 ? std::size_t(got) : 0);
}

bool toldToGoOn(const std::string& told) { return told == "HTTP/1.1 100 Continue\r\n\r\n"; }

// `body` sent whole to `path` from `source`, with `Connection: close`; the answer as it came,
// waiting at most `waitSeconds` for it.
std::string postFrom(int port, const std::string& source, const std::string& path, const Json& body,
                     int waitSeconds = 60) {
    RawConnection caller(port, source.c_str());
    timeval wait{waitSeconds, 0};
    ::setsockopt(caller.fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    const std::string text = body.dump();
    caller.send("POST /quorvane/" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Connection: close\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text);
    return caller.answer();
}

// The JSON object an answer carries; an empty one when it carries none.
Json answerBody(const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    Json body = end == std::string::npos ? Json() : Json::parse(answer.substr(end + 4), nullptr, false);
    return body.is_object() ? body : Json::object();
}

// What the server draws on the room for a body waited for once its caller, who asked to be told
// to go on, is told so.
std::size_t awaitedCost(const std::string& head, std::size_t declared) {
    return BodyCost::ofAwaited(ConnectionGate::withoutExpect(head).size() + declared, declared);
}

// A push page of `rows` parties, each with `notes` bytes of notes, as a machine sends it. The notes
// are put into the text after it is written: written within the page, tens of megabytes of them
// were copied over and over.
std::string pushPage(const std::string& companyId, int rows, std::size_t notes = 0) {
    const std::string mark = "(notes)";
    Json changes = Json::array();
    for (int i = 0; i < rows; ++i) {
        Json change = partyChange(companyId, "r" + std::to_string(i), 1, 10, "Party " + std::to_string(i));
        if (notes > 0) change["payload"]["notes"] = mark;
        changes.push_back(std::move(change));
    }
    const std::string text = pushBody(companyId, changes).dump();
    const std::string filler(notes, 'x');
    std::string page;
    page.reserve(text.size() + static_cast<std::size_t>(rows) * notes);
    std::size_t from = 0;
    for (std::size_t at = text.find(mark); notes > 0 && at != std::string::npos; at = text.find(mark, from)) {
        page.append(text, from, at - from).append(filler);
        from = at + mark.size();
    }
    return page.append(text, from);
}

// Pushes `page` as a signed-in account and expects every change of it stored.
void expectPageStored(int port, const std::string& token, const std::string& page) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    const auto pushed =
        client.Post("/quorvane/sync/push", {{"Authorization", "Bearer " + token}}, page, "application/json");
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->status, 200) << pushed->body.substr(0, 200);
    EXPECT_NE(pushed->body.find("\"refused\":[]"), std::string::npos) << pushed->body.substr(0, 200);
}

// The most the heap grows by while `run` runs, sampled every 2 ms from a thread of its own. What
// the server holds waiting for the database (a parsed page behind another) is held for the time
// a page takes to store, which the samples see.
template <typename Run>
std::int64_t heapPeakWhile(Run run) {
    const std::size_t before = heapInUse();
    std::atomic<bool> done{false};
    std::atomic<std::size_t> peak{before};
    std::thread watcher([&] {
        while (!done) {
            peak = std::max(peak.load(), heapInUse());
            std::this_thread::sleep_for(2ms);
        }
    });
    run();
    done = true;
    watcher.join();
    return static_cast<std::int64_t>(peak.load()) - static_cast<std::int64_t>(before);
}

// What bodies other than ordinary pages may hold together: the room but the reserve kept for those
// pages, which large and growing bodies leave free (but for a small body's first draw).
std::int64_t roomBesideTheReserve() {
    const ConnectionLimits limits;
    return static_cast<std::int64_t>(limits.maxAwaitedBodyBytes - limits.reservedForOrdinaryBodies);
}

// The body caps count the bytes the server actually reads and what they inflate to, with and
// without a session.
class ServerBoundsTest : public ServerFixture {
protected:
    // Inflating tens of megabytes takes seconds on a loaded machine: the answer is waited for a
    // minute, so that no answer (status 0) tells a stalled server from a slow machine.
    Reply postGzip(const std::string& path, const std::string& gzipped, const std::string& token = {}) {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(60, 0);
        httplib::Headers headers{{"Content-Encoding", "gzip"}};
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto result = client.Post(("/quorvane/" + path).c_str(), headers, gzipped, "application/json");
        if (!result) return {};
        return Reply{result->status, Json::parse(result->body, nullptr, false), result->get_header_value("Content-Type"), result->body};
    }
};

TEST_F(ServerBoundsTest, ChunkedAndUnsizedBodiesAreRefusedBeforeAnyIsRead) {
    const Account a = account("ela", "9000000071");
    struct Case {
        const char* path;
        bool withToken;
        const char* framing;
    };
    const Case cases[] = {
        // A small declared length once let a chunked body of any size through without a session.
        {"auth/login", false, "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n"},
        {"auth/login", false, "Transfer-Encoding: chunked\r\n"},
        {"sync/push", true, "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n"},
        {"auth/login", false, ""},
    };
    for (const Case& c : cases) {
        RawConnection connection(port());
        ASSERT_TRUE(connection.connected());
        std::string request = std::string("POST /quorvane/") + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              "Content-Type: application/json\r\n" + c.framing;
        if (c.withToken) request += "Authorization: Bearer " + a.token + "\r\n";
        // The first megabyte of a body that would go on and on; the answer comes before it is read.
        request += "\r\n100000\r\n" + std::string(0x100000, ' ');
        connection.send(request);
        const std::string answer = connection.answer();
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 411 Length Required") << c.path << " " << c.framing;
        EXPECT_NE(answer.find("Content-Length is required"), std::string::npos);
    }
    EXPECT_FALSE(login("ela@example.com").empty());
}

TEST_F(ServerBoundsTest, GzipBodiesAreCappedByWhatTheyInflateTo) {
    const Account a = account("fara", "9000000072");
    // 60 MB in under 64 KB: within the declared-length limit for callers without a session.
    const std::string publicBomb = gzipBomb(60u << 20);
    ASSERT_LT(publicBomb.size(), 64u * 1024);
    const Reply login = postGzip("auth/login", publicBomb);
    ASSERT_EQ(login.status, 413) << login.text.substr(0, 200);
    EXPECT_EQ(login.body.value("error", ""), "The request body is too large");

    // With a session, past the 64 MB any push may hold.
    const Reply push = postGzip("sync/push", gzipBomb(80u << 20), a.token);
    ASSERT_EQ(push.status, 413) << push.text.substr(0, 200);
    EXPECT_EQ(push.body.value("error", ""), "The request body is too large");

    // A compressed body of an ordinary size is still taken.
    std::string small;
    httplib::detail::gzip_compressor compressor;
    const std::string body = pushBody(a.companyId, Json::array({partyChange(a.companyId, "p1", 1, 10, "P")})).dump();
    compressor.compress(body.data(), body.size(), true, [&small](const char* data, std::size_t length) {
        small.append(data, length);
        return true;
    });
    EXPECT_EQ(postGzip("sync/push", small, a.token).status, 200);
}

// Callers that hold their connections open by sending a byte now and then.
class SlowCallersTest : public ServerBoundsTest {
protected:
    static constexpr int kSlowCallers = 16;  // more than the worker threads the server once had
    void adjust(ServerAppOptions& options) override {
        options.limits.maxConnections = kSlowCallers + 4;
        options.limits.maxWaitingPerAddress = kSlowCallers + 4;
        options.limits.headerTimeout = 1s;
        options.limits.idleTimeout = 1s;
    }

    // Opens `count` connections that each send a header byte every 200 ms for at most `for`.
    void trickle(std::vector<std::unique_ptr<RawConnection>>& connections, int count, std::chrono::milliseconds span) {
        for (int i = 0; i < count; ++i) {
            connections.push_back(std::make_unique<RawConnection>(port()));
            connections.back()->send("P");
        }
        stop_ = false;
        trickler_ = std::thread([&connections, span, this] {
            const auto end = std::chrono::steady_clock::now() + span;
            while (!stop_ && std::chrono::steady_clock::now() < end) {
                for (auto& connection : connections) connection->send("O");
                std::this_thread::sleep_for(200ms);
            }
        });
    }
    void TearDown() override {
        stop_ = true;
        if (trickler_.joinable()) trickler_.join();
        ServerBoundsTest::TearDown();
    }

    std::atomic<bool> stop_{false};
    std::thread trickler_;
};

TEST_F(SlowCallersTest, SlowHeadersOnManyConnectionsNeitherStarveOthersNorStayForEver) {
    account("gita", "9000000073");
    std::vector<std::unique_ptr<RawConnection>> slow;
    trickle(slow, kSlowCallers, 3s);
    std::this_thread::sleep_for(300ms);

    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(1, 0);
    auto answered = client.Post("/quorvane/auth/login",
                                Json{{"username", "gita@example.com"}, {"password", kPassword}}.dump(), "application/json");
    ASSERT_TRUE(answered) << "no answer while slow callers are connected";
    EXPECT_EQ(answered->status, 200);

    // Each slow caller is cut off once its headers have taken longer than allowed.
    stop_ = true;
    trickler_.join();
    for (auto& connection : slow) {
        const std::string answer = connection->answer();
        EXPECT_TRUE(answer.empty() || statusLine(answer).find(" 4") != std::string::npos) << answer;
        EXPECT_TRUE(connection->closedByServer());
    }
}

// Fewer workers than slow callers: one slow body per worker once took them all.
class SlowBodiesTest : public ServerBoundsTest {
protected:
    static constexpr int kWorkers = 4;
    void adjust(ServerAppOptions& options) override {
        options.limits.maxConnections = kWorkers;
        // Far below the 120 s a body once held its worker for, so that a caller cut off by the
        // body's deadline rather than its rate (a loaded machine can admit it late) still shows.
        options.limits.requestTimeout = 10s;
    }
};

TEST_F(SlowBodiesTest, SlowBodiesHoldNoWorkerAndAreCutOff) {
    const Account a = account("iris", "9000000075");
    for (const SlowBody& kind : kSlowBodies) {
        SCOPED_TRACE(kind.name);
        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < 2 * kWorkers; ++i) {
            slow.push_back(std::make_unique<RawConnection>(port()));
            ASSERT_TRUE(slow.back()->send(slowBodyStart(kind, a.token)));
        }
        std::atomic<bool> stop{false};
        std::thread trickler([&] {
            while (!stop) {
                for (auto& connection : slow) connection->send("a");
                std::this_thread::sleep_for(300ms);
            }
        });
        std::this_thread::sleep_for(300ms);

        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(2, 0);
        const auto pulled = client.Post("/quorvane/sync/pull", {{"Authorization", "Bearer " + a.token}},
                                        pullBody(a.companyId, 0, nullptr).dump(), "application/json");
        stop = true;
        trickler.join();
        ASSERT_TRUE(pulled) << "no answer to a signed-in call while slow bodies arrive";
        EXPECT_EQ(pulled->status, 200);
        // Each is dropped once it falls below the minimum rate; one that asked was told to go on first.
        for (auto& connection : slow) {
            const std::string answer = connection->answer();
            EXPECT_EQ(occurrences(answer, "100 Continue"), kind.expectContinue ? 1u : 0u) << answer;
            EXPECT_TRUE(connection->closedByServerWithin(8));
        }
    }
}

// A body sent once the server said to go on is read as the request's own, and the caller is told
// to go on once only, however the body arrives.
TEST_F(ServerBoundsTest, ABodyAfterOneHundredContinueIsServed) {
    const Account a = account("jaya", "9000000076");
    const std::string pushed = largePush(a.companyId, "p");
    ASSERT_GT(pushed.size(), 64u * 1024);
    for (const bool expectContinue : {true, false}) {
        SCOPED_TRACE(expectContinue ? "after 100-continue" : "past 64 KB");
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(pushHead(a.token, pushed.size(), expectContinue ? "Expect: 100-continue\r\n" : "")));
        std::string told;
        if (expectContinue) {
            char buffer[256];
            const ssize_t got = ::recv(connection.fd(), buffer, sizeof(buffer), 0);
            told.assign(buffer, got > 0 ? std::size_t(got) : 0);
            EXPECT_EQ(told, "HTTP/1.1 100 Continue\r\n\r\n");
        }
        // In pieces, with pauses, as a slow but honest line sends it.
        for (std::size_t at = 0; at < pushed.size(); at += 40000) {
            ASSERT_TRUE(connection.send(pushed.substr(at, 40000)));
            std::this_thread::sleep_for(50ms);
        }
        // The same connection serves a next request.
        ASSERT_TRUE(connection.send("GET /quorvane/ifsc/QVBK0000001 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        const std::string answer = told + connection.answer();
        EXPECT_EQ(occurrences(answer, "100 Continue"), expectContinue ? 1u : 0u);
        EXPECT_EQ(occurrences(answer, "HTTP/1.1 200 OK"), 2u) << answer.substr(0, 400);
        EXPECT_NE(answer.find("\"refused\":[]"), std::string::npos) << answer.substr(0, 400);
    }
}

class ConnectionLimitTest : public ServerBoundsTest {
protected:
    void adjust(ServerAppOptions& options) override {
        options.limits.maxWaitingPerAddress = 3;
        options.limits.headerTimeout = 1s;
    }
};

// Beyond an address's share of waiting connections, the one that has waited longest makes room:
// a new connection is most likely a whole request on its way, an old one a caller that trickles.
TEST_F(ConnectionLimitTest, BeyondItsShareTheLongestWaitingConnectionIsAnsweredBusy) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(port()));
        held.back()->send("POST /quorvane/auth/login HTTP/1.1\r\n");
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(signup("hema", "9000000074").empty());
    const std::string busy = held.front()->answer();
    EXPECT_EQ(statusLine(busy), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(busy.find("The server is busy"), std::string::npos);
    // The others run out of time for their headers.
    for (std::size_t i = 1; i < held.size(); ++i) EXPECT_TRUE(held[i]->closedByServer());
}

// What callers without a session can make the server hold, counted in bytes and connections:
// headers without end once took the server to 7.7 GB, and slow connections took every thread.
TEST_F(ServerBoundsTest, AHeaderFloodIsCutOffWithinItsBound) {
    struct Case {
        const char* name;
        std::string start;
        std::string repeat;
        const char* status;  // of the answer, when one arrives before the connection is reset
    };
    const Case cases[] = {
        {"header lines without end", "POST /quorvane/auth/login HTTP/1.1\r\n", "a:b\r\n", "431"},
        {"one header line without end", "POST /quorvane/auth/login HTTP/1.1\r\nX: ", std::string(1000, 'x'), "431"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection flood(port());
        ASSERT_TRUE(flood.send(c.start));
        std::string block;
        while (block.size() + c.repeat.size() <= 64 * 1024) block += c.repeat;
        // The kernel's buffers on both sides take some megabytes before a send fails.
        std::size_t sent = c.start.size();
        while (sent < (std::size_t{64} << 20) && flood.send(block)) sent += block.size();
        EXPECT_LT(sent, std::size_t{16} << 20);
        const std::string answer = flood.answer();
        if (!answer.empty()) { EXPECT_NE(statusLine(answer).find(c.status), std::string::npos) << statusLine(answer); }
    }
}

// A request head just inside the bounds is answered and one just past them refused: the bounds
// cannot drift far either way unnoticed (100 lines and 32 KB, the blank last line included).
TEST_F(ServerBoundsTest, HeadsJustInsideTheBoundsAreAnsweredAndJustPastThem431) {
    const std::string start = "GET /quorvane/ifsc/QVBK0000001 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    const auto ofLines = [&](int lines) {
        std::string head = start;
        for (int i = 0; i + 4 < lines; ++i) head += "X-Line-" + std::to_string(i) + ": a\r\n";
        return head + "\r\n";
    };
    const auto ofBytes = [&](std::size_t bytes) {
        std::string head = start;
        const std::size_t room = bytes - head.size() - 2;
        const std::size_t lines = room / 4000 + 1;
        for (std::size_t i = 0; i < lines; ++i) {
            const std::string name = "X-Fill-" + std::to_string(i) + ": ";
            const std::size_t line = i + 1 < lines ? room / lines : room - (lines - 1) * (room / lines);
            head += name + std::string(line - name.size() - 2, 'a') + "\r\n";
        }
        return head + "\r\n";
    };
    struct Case {
        int lines;          // or
        std::size_t bytes;  // of the head
        const char* status;
    };
    const Case cases[] = {
        {100, 0, "HTTP/1.1 200 OK"},
        {101, 0, "HTTP/1.1 431 Request Header Fields Too Large"},
        {0, 32 * 1024, "HTTP/1.1 200 OK"},
        {0, 32 * 1024 + 1, "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines ? std::to_string(c.lines) + " lines" : std::to_string(c.bytes) + " bytes");
        const std::string head = c.lines ? ofLines(c.lines) : ofBytes(c.bytes);
        if (c.lines) { ASSERT_EQ(std::count(head.begin(), head.end(), '\n'), c.lines); }
        if (c.bytes) { ASSERT_EQ(head.size(), c.bytes); }
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(head));
        EXPECT_EQ(statusLine(connection.answer()), c.status);
    }
}

// Six connections flooding header lines and two hundred trickling theirs, all reconnecting as
// soon as they are cut off, from another address than the ordinary calls made meanwhile, and two
// hundred slow bodies over a hundred addresses, half of them a signed-in member's: every ordinary
// and every signed-in call is answered. The worst waits are printed, not held to a figure.
TEST_F(ServerBoundsTest, OrdinaryCallsAreAnsweredThroughFloodsAndSlowCallers) {
    constexpr int kFloods = 6;
    constexpr int kSlow = 200;
    constexpr int kSlowBodyCallers = 200;
    constexpr int kSlowBodyAddresses = 100;
    constexpr int kCalls = 30;
    constexpr const char* kAttacker = "127.0.0.2";
    const Account user = account("kala", "9000000077");
    const Account member = account("lina", "9000000078");
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> flooded{0};
    std::vector<std::thread> attackers;
    for (int i = 0; i < kFloods; ++i) {
        attackers.emplace_back([&] {
            std::string block = "POST /quorvane/auth/login HTTP/1.1\r\n";
            while (block.size() < 16 * 1024) block += "a:b\r\n";
            while (!stop) {
                RawConnection flood(port(), kAttacker);
                while (!stop && flood.send(block)) flooded += block.size();
            }
        });
    }
    attackers.emplace_back([&] {
        std::vector<std::unique_ptr<RawConnection>> slow(kSlow);
        while (!stop) {
            for (auto& connection : slow) {
                if (!connection || !connection->send("a")) {
                    connection = std::make_unique<RawConnection>(port(), kAttacker);
                    connection->send("POST /quorvane/auth/login HTTP/1.1\r\n");
                }
            }
            std::this_thread::sleep_for(100ms);
        }
    });
    attackers.emplace_back([&] {
        std::vector<std::unique_ptr<RawConnection>> slow(kSlowBodyCallers);
        while (!stop) {
            for (std::size_t i = 0; i < slow.size(); ++i) {
                if (slow[i] && slow[i]->send("a")) continue;
                const std::string source = "127.0.1." + std::to_string(1 + i % kSlowBodyAddresses);
                const SlowBody& kind = kSlowBodies[i % std::size(kSlowBodies)];
                slow[i] = std::make_unique<RawConnection>(port(), source.c_str());
                slow[i]->send(slowBodyStart(kind, member.token));
            }
            std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(500ms);

    int answered = 0;
    int signedInAnswered = 0;
    std::chrono::steady_clock::duration worst{};
    std::chrono::steady_clock::duration worstSignedIn{};
    for (int i = 0; i < kCalls; ++i) {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(10, 0);
        auto start = std::chrono::steady_clock::now();
        const auto result = client.Get("/quorvane/ifsc/SBIN0000001");
        worst = std::max(worst, std::chrono::steady_clock::now() - start);
        answered += result && result->status != 503;

        start = std::chrono::steady_clock::now();
        const auto pulled = client.Post("/quorvane/sync/pull", {{"Authorization", "Bearer " + user.token}},
                                        pullBody(user.companyId, 0, nullptr).dump(), "application/json");
        worstSignedIn = std::max(worstSignedIn, std::chrono::steady_clock::now() - start);
        signedInAnswered += pulled && pulled->status == 200;
        std::this_thread::sleep_for(50ms);
    }
    stop = true;
    for (std::thread& attacker : attackers) attacker.join();
    const auto ms = [](auto duration) { return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count(); };
    std::cout << "worst wait of " << kCalls << " ordinary calls: " << ms(worst) << " ms, of " << kCalls
              << " signed-in calls: " << ms(worstSignedIn) << " ms; flooded " << (flooded.load() >> 20) << " MB"
              << std::endl;
    EXPECT_EQ(answered, kCalls);
    EXPECT_EQ(signedInAnswered, kCalls);
}

// A hundred signed-in callers over four addresses each declare a 64 MiB push and send 8 MB of it
// at once. Each body once had its whole declared size set aside as it was admitted, 6.4 GB
// together, which ended the server within a second under an 8 GB address-space cap. What the
// bodies waited for hold together is bounded, each grows as it arrives, and a caller past the
// bound is told to try again before it is told to go on; a signed-in call is answered meanwhile.
TEST_F(ServerBoundsTest, LargeDeclaredBodiesHoldNoMoreThanTheServerSetsAsideForBodies) {
    constexpr int kCallers = 100;
    constexpr int kAddresses = 4;
    const std::size_t declared = std::size_t{64} << 20;
    const Account member = account("mira", "9000000079");
    const std::string head = pushHead(member.token, declared);
    const std::string sent(8'000'000, ' ');
    const std::size_t before = heapInUse();
    std::vector<std::unique_ptr<RawConnection>> callers(kCallers);
    std::vector<std::thread> senders;
    for (int address = 0; address < kAddresses; ++address) {
        senders.emplace_back([&, address] {
            const std::string source = "127.0.4." + std::to_string(address + 1);
            for (int i = address; i < kCallers; i += kAddresses) {
                callers[i] = std::make_unique<RawConnection>(port(), source.c_str());
                // A caller told the server is busy is cut off part way through.
                if (callers[i]->send(head)) callers[i]->send(sent);
            }
        });
    }
    for (std::thread& sender : senders) sender.join();
    const auto grown = static_cast<std::int64_t>(heapInUse()) - static_cast<std::int64_t>(before);

    RawConnection asking(port());
    ASSERT_TRUE(asking.send(pushHead(member.token, declared, "Expect: 100-continue\r\n")));
    const std::string told = asking.answer();
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(2, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto pulled = client.Post("/quorvane/sync/pull", {{"Authorization", "Bearer " + member.token}},
                                    pullBody(member.companyId, 0, nullptr).dump(), "application/json");
    const auto waited = std::chrono::steady_clock::now() - start;
    std::cout << "heap grown by " << megabytes(grown) << " MB while " << kCallers << " callers declared "
              << megabytes(static_cast<std::int64_t>(declared)) << " MB each; a signed-in call answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms" << std::endl;
    EXPECT_LT(grown, roomBesideTheReserve());
    EXPECT_EQ(statusLine(told), "HTTP/1.1 503 Service Unavailable") << told.substr(0, 200);
    EXPECT_NE(told.find("Retry-After: "), std::string::npos) << told.substr(0, 400);
    ASSERT_TRUE(pulled) << "no answer to a signed-in call while large bodies wait";
    EXPECT_EQ(pulled->status, 200);
}

// Sign-ins from one address, each with a new name no account has, as long as a form may hold.
// Each name once took a place among the (caller, name) counts before the caller's own limit was
// looked at: 12,000 of 60 KB took the server from 13 MB to 1.4 GB, and the counts' bound allowed
// some 10 GB. A name no account can have is refused before it is counted, and a caller past its
// limit adds no count. Held here to the same share of 100 MB per 12,000 sign-ins over fewer of
// them (the old way: 37 MB for 300 of 60 KB).
TEST_F(ServerBoundsTest, SignInsWithLongNewNamesHoldNoMemory) {
    constexpr int kSignIns = 300;
    const std::string filler(15 * 1024, 'n');
    int answered = 0;
    const std::size_t before = heapInUse();
    for (int i = 0; i < kSignIns; ++i) {
        httplib::Client client("127.0.0.1", port());
        const std::string body = "{\"username\":\"" + std::to_string(i) + filler + "\",\"password\":\"guess12@\"}";
        const auto result = client.Post("/quorvane/auth/login", body, "application/json");
        answered += result && result->status != 200;
    }
    const auto grown = static_cast<std::int64_t>(heapInUse()) - static_cast<std::int64_t>(before);
    std::cout << "heap grown by " << grown / 1024 << " KB after " << kSignIns << " sign-ins" << std::endl;
    EXPECT_EQ(answered, kSignIns);
    EXPECT_LT(grown, (std::int64_t{100} << 20) * kSignIns / 12000);
}

// Sixty-four gzip pushes of some 60 KB each, sent at once, each inflating to 60 MB: only their
// declared lengths once drew on the room bodies share, and together they took the server past
// 8 GB. What a body grows to as it is read draws on the same room; past it the caller is told to
// try again, and a signed-in call is answered meanwhile.
TEST_F(ServerBoundsTest, InflatedBodiesAtOnceHoldNoMoreThanTheRoom) {
    constexpr int kBodies = 64;
    const Account a = account("pia", "9000000081");
    // Not blanks: the JSON reader keeps a run of blanks it skips, as large again as the body,
    // beside the room; a body refused at its first byte shows what reading it holds.
    const std::string bomb = gzipBomb(60u << 20, 'x');
    ASSERT_LT(bomb.size(), 64u * 1024);
    std::vector<std::string> answers(kBodies);
    std::optional<httplib::Result> pulled;
    const std::int64_t grown = heapPeakWhile([&] {
        std::vector<std::thread> senders;
        for (int i = 0; i < kBodies; ++i) {
            senders.emplace_back([&, i] {
                // Over four addresses, each within its share of connections waiting.
                const auto caller = patientConnection(port(), "127.0.7." + std::to_string(1 + i % 4));
                caller->send(pushHead(a.token, bomb.size(), "Content-Encoding: gzip\r\nConnection: close\r\n") + bomb);
                answers[i] = caller->answer();
            });
        }
        std::this_thread::sleep_for(100ms);
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(20, 0);
        pulled = client.Post("/quorvane/sync/pull", {{"Authorization", "Bearer " + a.token}},
                             pullBody(a.companyId, 0, nullptr).dump(), "application/json");
        for (std::thread& sender : senders) sender.join();
    });
    const auto answeredWith = [&](const char* status) {
        return std::count_if(answers.begin(), answers.end(), [&](const std::string& answer) {
            return statusLine(answer).find(status) != std::string::npos;
        });
    };
    std::cout << "heap grown by at most " << megabytes(grown) << " MB while " << kBodies
              << " gzip bodies inflated at once; " << answeredWith(" 400 ") << " read whole, "
              << answeredWith(" 503 ") << " told to try again" << std::endl;
    EXPECT_LT(grown, roomBesideTheReserve() + (std::int64_t{64} << 20));
    int busy = 0;
    for (const std::string& answer : answers) {
        // One read whole is no push: it is no JSON.
        const std::string status = statusLine(answer);
        EXPECT_TRUE(status == "HTTP/1.1 503 Service Unavailable" || status == "HTTP/1.1 400 Bad Request") << status;
        if (status.find(" 503 ") == std::string::npos) continue;
        ++busy;
        EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer.substr(0, 400);
    }
    EXPECT_GT(busy, 0);
    ASSERT_TRUE(pulled && *pulled) << "no answer to a signed-in call while gzip bodies inflate";
    EXPECT_EQ((*pulled)->status, 200);
    // Refusing every body would keep within the room as well. How many of the flood are read
    // whole depends on how their inflating interleaves, so one sent alone once it is over shows
    // that what the room holds is read.
    const auto alone = patientConnection(port(), "127.0.7.9");
    alone->send(pushHead(a.token, bomb.size(), "Content-Encoding: gzip\r\nConnection: close\r\n") + bomb);
    EXPECT_EQ(statusLine(alone->answer()), "HTTP/1.1 400 Bad Request") << "a body alone was not read whole";
}

// One account's four connections each declare a push of a quarter of the room and send nothing:
// they once held all of it, and every other push past what the gate holds unasked was refused.
// A caller waits for no more than its share; the rest of the room is others', a body that has
// arrived whole draws nothing, and the share is free again once the bodies end.
TEST_F(ServerBoundsTest, OneAccountsLargeBodiesLeaveTheRoomToOthers) {
    const Account hog = account("qadir", "9000000082");
    const Account other = account("rani", "9000000083");
    const std::string head = pushHead(hog.token, (std::size_t{64} << 20) - 400, "Expect: 100-continue\r\n");
    const auto firstWords = [](RawConnection& connection) {
        char buffer[1024];
        const ssize_t got = ::recv(connection.fd(), buffer, sizeof(buffer), 0);
        return std::string(buffer, got > 0 ? std::size_t(got) : 0);
    };
    std::vector<std::unique_ptr<RawConnection>> held;
    int admitted = 0;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(port(), ("127.0.6." + std::to_string(i + 1)).c_str()));
        ASSERT_TRUE(held.back()->send(head));
        const std::string told = firstWords(*held.back());
        if (told == "HTTP/1.1 100 Continue\r\n\r\n") {
            ++admitted;
            continue;
        }
        EXPECT_EQ(statusLine(told), "HTTP/1.1 503 Service Unavailable") << told.substr(0, 200);
        EXPECT_NE(told.find("Retry-After: "), std::string::npos) << told.substr(0, 400);
    }
    EXPECT_EQ(admitted, 1);

    const std::string larger = largePush(other.companyId, "o", 28);
    const std::string smaller = largePush(hog.companyId, "s", 6);
    ASSERT_GT(larger.size(), 220u * 1024);
    ASSERT_GT(smaller.size(), 40u * 1024);
    ASSERT_LE(smaller.size(), 64u * 1024);
    for (const auto& [who, body] : {std::pair{&other, larger}, std::pair{&hog, smaller}}) {
        SCOPED_TRACE(body.size());
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(10, 0);
        const auto pushed = client.Post("/quorvane/sync/push", {{"Authorization", "Bearer " + who->token}}, body,
                                        "application/json");
        ASSERT_TRUE(pushed);
        EXPECT_EQ(pushed->status, 200) << pushed->body.substr(0, 200);
        EXPECT_NE(pushed->body.find("\"refused\":[]"), std::string::npos) << pushed->body.substr(0, 200);
    }

    held.clear();
    bool again = false;
    for (int attempt = 0; attempt < 20 && !again; ++attempt) {
        std::this_thread::sleep_for(100ms);
        RawConnection asking(port());
        ASSERT_TRUE(asking.send(head));
        again = firstWords(asking) == "HTTP/1.1 100 Continue\r\n\r\n";
    }
    EXPECT_TRUE(again) << "the account's share stayed held once its bodies ended";
}

// Bodies whose callers were told to go on and have not started them: held for as long as the
// test takes, however slow the machine, so that what is admitted beside them is what they leave.
class HeldBodiesTest : public ServerBoundsTest {
protected:
    void adjust(ServerAppOptions& options) override { options.limits.headerTimeout = 120s; }

    // Asks, from `source`, to send a push of `declared` bytes as `token` and sends none of it;
    // whether it was told to go on, else the 503 it was told.
    bool holdFrom(std::vector<std::unique_ptr<RawConnection>>& held, const std::string& source,
                  const std::string& token, std::size_t declared) {
        held.push_back(patientConnection(port(), source));
        EXPECT_TRUE(held.back()->send(pushHead(token, declared, "Expect: 100-continue\r\n")));
        const std::string told = firstWords(*held.back());
        if (toldToGoOn(told)) return true;
        EXPECT_EQ(statusLine(told), "HTTP/1.1 503 Service Unavailable") << told.substr(0, 200);
        EXPECT_NE(told.find("Retry-After: "), std::string::npos) << told.substr(0, 400);
        return false;
    }
};

// Accounts each holding a large push they have not sent once filled the room: another account's
// push page of 500 ordinary changes, as large as the machines send, was refused every time until
// they ended. However many accounts hold large bodies, each from an address of its own, of the
// largest size a push may have or of a size that fills the room more closely, the page is stored;
// and as many are admitted as the room outside the reserve takes. Each holding meets a server just
// started, so that none holds what another left.
TEST_F(HeldBodiesTest, APushPageIsStoredWhileAccountsHoldLargeBodies) {
    const Account pusher = account("sita", "9000000090");
    const std::string page = pushPage(pusher.companyId, 500);
    ASSERT_GT(page.size(), 64u * 1024);
    struct Holding {
        int accounts;
        std::size_t declared;
        int admitted;
    };
    const Holding holdings[] = {{4, (std::size_t{64} << 20) - 400, 1}, {8, std::size_t{11} << 20, 3}};
    int holders = 0;
    for (const Holding& holding : holdings) {
        SCOPED_TRACE(std::to_string(holding.accounts) + " accounts holding " + std::to_string(holding.declared));
        restart([] {});
        std::vector<std::unique_ptr<RawConnection>> held;
        int admitted = 0;
        for (int i = 0; i < holding.accounts; ++i, ++holders) {
            const Account hog = account("hog" + std::to_string(holders), "91000000" + std::to_string(10 + holders));
            admitted += holdFrom(held, "127.0.9." + std::to_string(holders + 1), hog.token, holding.declared);
        }
        EXPECT_EQ(admitted, holding.admitted);
        expectPageStored(port(), pusher.token, page);
    }
}

// One largest body and three pages of 1,048,000 bytes, each from an address of its own and held
// unsent, kept every desktop's page out: the largest took the room outside the reserve and the
// three pages all of the reserve. The reserve keeps room for the pages of many callers at once:
// with one largest body and pages held from 4, 8, 16 and 31 addresses, another account's page of
// 500 changes is stored each time. It takes a 32nd address to keep that page out, which bounds
// the room.
TEST_F(HeldBodiesTest, PagesHeldFromThirtyOneAddressesLeaveRoomForAnotherAccountsPage) {
    const std::size_t largest = (std::size_t{64} << 20) - 400;
    const std::size_t heldPage = 1'048'000;
    const Account pusher = account("wafa", "9700000090");
    const std::string page = pushPage(pusher.companyId, 500, 1500);
    ASSERT_GT(page.size(), 900'000u);
    std::vector<std::unique_ptr<RawConnection>> held;
    int holders = 0;
    const auto holdUpTo = [&](int addresses) {
        for (; holders < addresses; ++holders) {
            const Account hog = account("pages" + std::to_string(holders), "97100000" + std::to_string(10 + holders));
            EXPECT_TRUE(holdFrom(held, "127.0.18." + std::to_string(holders + 1), hog.token,
                                 holders == 0 ? largest : heldPage))
                << "holder " << holders;
        }
    };
    for (const int addresses : {4, 8, 16, 31}) {
        SCOPED_TRACE(std::to_string(addresses) + " addresses holding bodies");
        holdUpTo(addresses);
        expectPageStored(port(), pusher.token, page);
    }
    holdUpTo(32);
    EXPECT_FALSE(holdFrom(held, "127.0.0.1", pusher.token, page.size())) << "the room took any number of pages";
}

// A sign-in form held from an address counts in that address's tally as a signed-in body does:
// left out, one address could hold a caller's share of signed-in bodies and forms beside it. A
// largest push, a caller's share, is told to try again from an address holding a form, and is
// admitted from one holding nothing.
TEST_F(HeldBodiesTest, AFormHeldFromAnAddressCountsInThatAddresssTally) {
    const Account hog = account("xena", "9700000091");
    const std::size_t largest = (std::size_t{64} << 20) - 400;
    std::vector<std::unique_ptr<RawConnection>> held;
    held.push_back(patientConnection(port(), "127.0.19.1"));
    ASSERT_TRUE(held.back()->send(slowBodyStart(SlowBody{"sign-in form", false, true, 16 * 1024, 0}, {})));
    ASSERT_TRUE(toldToGoOn(firstWords(*held.back())));
    EXPECT_FALSE(holdFrom(held, "127.0.19.1", hog.token, largest)) << "the form was left out of its address's tally";
    EXPECT_TRUE(holdFrom(held, "127.0.19.2", hog.token, largest));
}

// Sign-in forms whose callers asked to be told to go on were each drawn for with their copy and
// parsed form, and the first of each address could take the room kept for ordinary pages: 45
// addresses without an account (5 sending 32 forms, 40 one) held 157 of them and all of the room,
// and every signed-in push past what the gate holds unasked was told to try again. A form past what
// signing in needs is refused at once; those within it hold no more than a small part of the room
// together, as many as fit in it and not one more. A signed-in account's page of 500 changes is
// stored, and a sign-in passes, meanwhile.
TEST_F(HeldBodiesTest, APushPageIsStoredWhileAddressesWithoutAnAccountHoldSignInForms) {
    struct Round {
        std::size_t formBytes;
        bool tooLarge;
    };
    // A form of 64 KB, once taken; and one of 16 KB, the largest taken now.
    const Round rounds[] = {{64 * 1024, true}, {16 * 1024, false}};
    const Account pusher = account("tara", "9400000010");
    const std::string page = pushPage(pusher.companyId, 500);
    ASSERT_GT(page.size(), 64u * 1024);
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.formBytes);
        const std::string head = slowBodyStart(SlowBody{"sign-in form", false, true, round.formBytes, 0}, {});
        std::vector<std::unique_ptr<RawConnection>> held;
        int toldToGoOnCount = 0;
        int tooLargeCount = 0;
        for (int address = 0; address < 45; ++address) {
            const std::string source =
                "127.0." + std::to_string(round.tooLarge ? 20 : 21) + "." + std::to_string(address + 1);
            for (int form = 0; form < (address < 5 ? 32 : 1); ++form) {
                held.push_back(patientConnection(port(), source));
                ASSERT_TRUE(held.back()->send(head));
                const std::string told = firstWords(*held.back());
                if (toldToGoOn(told)) {
                    ++toldToGoOnCount;
                    continue;
                }
                if (statusLine(told).find(" 413 ") != std::string::npos) {
                    ++tooLargeCount;
                    continue;
                }
                ASSERT_EQ(statusLine(told), "HTTP/1.1 503 Service Unavailable") << told.substr(0, 200);
                EXPECT_NE(told.find("Retry-After: "), std::string::npos) << told.substr(0, 400);
            }
        }
        EXPECT_EQ(tooLargeCount, round.tooLarge ? static_cast<int>(held.size()) : 0);
        if (!round.tooLarge) {
            const std::size_t formsInTheirPart =
                ConnectionLimits{}.maxAwaitedBodyBytesWithoutSession / awaitedCost(head, round.formBytes);
            ASSERT_LT(formsInTheirPart, held.size()) << "the flood never filled their part";
            EXPECT_EQ(toldToGoOnCount, static_cast<int>(formsInTheirPart));
        }
        expectPageStored(port(), pusher.token, page);
        EXPECT_FALSE(login("tara@example.com").empty());
    }
}

// One account holding a largest body left the room kept for ordinary pages to the first caller
// holding nothing, whatever that cost: a second account's single body of 1.29 MB then took all of
// it; so did eight accounts with such bodies, or three with slow pages of 300 KB beside a largest
// body. No caller takes more of it than an ordinary page, so it takes several at once: another
// account's page of 500 changes, as large as the desktop makes one of ordinary rows, is stored
// beside them. A body costlier than an ordinary page leaves the reserve alone, and is told to try
// again where only the reserve is left: one of 14 MB taken from it beside a largest body would
// leave too little for the page. Each holder calls from an address of its own, and each holding
// meets a server just started, so that none holds what another left.
TEST_F(HeldBodiesTest, NoCallerTakesMoreOfTheReserveThanOneOrdinaryPage) {
    const std::size_t largest = (std::size_t{64} << 20) - 400;
    const std::size_t nearReserve = 1'290'000;
    const std::size_t slowPage = 300'000;
    const std::size_t costlier = std::size_t{14} << 20;
    struct Body {
        std::size_t declared;
        bool admitted;
    };
    struct Holding {
        const char* name;
        std::vector<Body> bodies;
    };
    std::vector<Body> eightNearReserve(8, Body{nearReserve, true});
    // The eighth would leave less than the reserve beside the seven.
    eightNearReserve.back().admitted = false;
    const Holding holdings[] = {
        {"a largest body and one of 1.29 MB", {{largest, true}, {nearReserve, false}}},
        {"eight bodies of 1.29 MB", eightNearReserve},
        {"a largest body and three slow pages of 300 KB",
         {{largest, true}, {slowPage, true}, {slowPage, true}, {slowPage, true}}},
        {"a largest body and one of 14 MB", {{largest, true}, {costlier, false}}},
    };
    std::vector<Account> hogs;
    for (int i = 0; i < 8; ++i) hogs.push_back(account("holder" + std::to_string(i), "95000000" + std::to_string(10 + i)));
    const Account pusher = account("uma", "9600000010");
    const std::string page = pushPage(pusher.companyId, 500, 1500);
    ASSERT_GT(page.size(), 900'000u);
    ASSERT_LT(page.size(), 1'000'000u);
    for (const Holding& holding : holdings) {
        SCOPED_TRACE(holding.name);
        restart([] {});
        std::vector<std::unique_ptr<RawConnection>> held;
        for (std::size_t i = 0; i < holding.bodies.size(); ++i) {
            const Body& body = holding.bodies[i];
            EXPECT_EQ(holdFrom(held, "127.0.8." + std::to_string(i + 1), hogs[i].token, body.declared), body.admitted)
                << "body " << i << " of " << body.declared << " bytes";
        }
        expectPageStored(port(), pusher.token, page);
    }
}

// A sign-up form for `tag`, one mobile number each.
Json signUpForm(const std::string& tag, int number) {
    return Json{{"name", "Owner " + tag}, {"mobile", std::to_string(9800000000LL + number)},
                {"email", tag + "@example.com"}, {"password", "secret12@"}, {"deviceId", "DESKTOP-" + tag}};
}

// One address signed up thirty accounts in under a second and held from fifteen of them bodies of
// about a megabyte it was slow to send: each account's first body drew on the room kept for
// ordinary pages, so they filled the room and then that, and another account's page of 500
// changes was told to try again every time. An address holds no more than one caller may, however
// many accounts it signs up and signs in with, and the page from another address is stored. Held
// from as many addresses as the room takes beside the page, one account each, the same bodies are
// all admitted and the page is stored as before.
TEST_F(HeldBodiesTest, OneAddressHoldsNoMoreThanOneCallerHoweverManyAccountsItUses) {
    const std::size_t declared = 1'000'000;
    const Account pusher = account("vani", "9700000010");
    const std::string page = pushPage(pusher.companyId, 500, 1500);
    ASSERT_GT(page.size(), 900'000u);
    struct Holding {
        const char* name;
        int accounts;
        bool oneAddress;
    };
    const Holding holdings[] = {{"fifteen accounts from one address", 15, true},
                                {"eleven accounts from eleven addresses", 11, false}};
    int signedUp = 0;
    for (const Holding& holding : holdings) {
        SCOPED_TRACE(holding.name);
        restart([] {});
        std::vector<std::string> sources;
        std::vector<std::string> tokens;
        for (int i = 0; i < holding.accounts; ++i, ++signedUp) {
            sources.push_back(holding.oneAddress ? "127.0.12.1" : "127.0.13." + std::to_string(i + 1));
            const std::string tag = "many" + std::to_string(signedUp);
            const std::string made = postFrom(port(), sources.back(), "user/signup", signUpForm(tag, signedUp));
            ASSERT_EQ(statusLine(made), "HTTP/1.1 201 Created") << made.substr(0, 400);
            const std::string in = postFrom(port(), sources.back(), "auth/login",
                                            Json{{"username", tag + "@example.com"}, {"password", "secret12@"}});
            tokens.push_back(answerBody(in).value("accessToken", ""));
            ASSERT_FALSE(tokens.back().empty()) << in.substr(0, 400);
        }
        std::vector<std::unique_ptr<RawConnection>> held;
        std::size_t admitted = 0;
        for (int i = 0; i < holding.accounts; ++i) admitted += holdFrom(held, sources[i], tokens[i], declared);
        const std::size_t cost = awaitedCost(pushHead(tokens.front(), declared, "Expect: 100-continue\r\n"), declared);
        const std::size_t oneCallers = ConnectionLimits{}.maxAwaitedBodyBytesPerCaller / cost;
        ASSERT_LT(oneCallers, static_cast<std::size_t>(holding.accounts)) << "the address never filled its share";
        EXPECT_EQ(admitted, holding.oneAddress ? oneCallers : static_cast<std::size_t>(holding.accounts));
        expectPageStored(port(), pusher.token, page);
    }
}

// Sign-ups from one address are bounded in time, on the server's own bound of five an hour: a
// business signs up once or a few times, and one address once signed up thirty accounts in under a
// second. Another address signs up meanwhile, a sign-up that makes no account is not counted, and
// the address signs up again once the hour since its first has passed. The hour is timed on a
// clock that setting the machine's time does not move: on the wall clock, a clock set back an
// hour told the address to wait 120 minutes, and one set forward let it sign up at once. The
// server listens on IPv6 and IPv4 alike, where an IPv4 caller reaches it as an IPv4-mapped IPv6
// address: each still counts as its own IPv4 address, not as the one IPv6 network they share.
class SignUpBoundTest : public ServerBoundsTest {
protected:
    void adjust(ServerAppOptions& options) override {
        if (machineListensOnIpv6()) options.host = "::";
        options.store.maxSignupsPerAddress = ServerStoreOptions{}.maxSignupsPerAddress;
    }
    void SetUp() override {
        ServerBoundsTest::SetUp();
        Clock::install(&clock_);
    }
    void TearDown() override {
        Clock::install(nullptr);
        ServerBoundsTest::TearDown();
    }

    static constexpr std::int64_t kMinuteMs = 60 * 1000;
    SetTimeClock clock_{kOrdinaryDay};
};

TEST_F(SignUpBoundTest, SignUpsFromOneAddressAreBoundedInTime) {
    constexpr int kBound = 5;
    const std::string address = "127.0.14.1";
    const std::string other = "127.0.14.2";
    int made = 0;
    const auto signUpFrom = [&](const std::string& source, const std::string& tag) {
        const std::string answer = postFrom(port(), source, "user/signup", signUpForm(tag, made++));
        return std::pair{statusLine(answer), answerBody(answer).value("error", "")};
    };
    const std::string created = "HTTP/1.1 201 Created";
    const auto refusedFor = [](int minutes) {
        return std::pair<std::string, std::string>{
            "HTTP/1.1 429 Too Many Requests",
            "Too many sign-ups from this address. Try again in " + std::to_string(minutes) + " minutes."};
    };
    EXPECT_EQ(signUpFrom(other, "taken").first, created);
    EXPECT_EQ(signUpFrom(address, "taken").first, "HTTP/1.1 409 Conflict") << "an address already taken";
    for (int i = 0; i < kBound; ++i) EXPECT_EQ(signUpFrom(address, "own" + std::to_string(i)).first, created) << i;
    EXPECT_EQ(signUpFrom(address, "past"), refusedFor(60));
    EXPECT_EQ(signUpFrom(other, "elsewhere").first, created);

    for (const auto by : {std::chrono::minutes(-60), std::chrono::minutes(60), std::chrono::minutes(-1440)}) {
        SCOPED_TRACE("the machine's time set by " + std::to_string(by.count()) + " minutes");
        clock_.setTimeBy(by);
        EXPECT_EQ(signUpFrom(address, "set" + std::to_string(by.count())), refusedFor(60));
    }
    clock_.advance(59 * kMinuteMs);
    EXPECT_EQ(signUpFrom(address, "early").first, "HTTP/1.1 429 Too Many Requests");
    clock_.advance(kMinuteMs);
    EXPECT_EQ(signUpFrom(address, "later").first, created);
}

// A plain body drew on the room as it was admitted and again for its copy as it was read: four
// pushes near the limit from four accounts were all admitted, all sent, and all refused after.
// A body is drawn for as it is admitted with what reading and parsing it will hold: each of
// them is refused before it is sent, or stored, and the heap stays within the room meanwhile.
TEST_F(ServerBoundsTest, NearLimitPushesAreRefusedBeforeTheyAreSentOrStored) {
    constexpr int kPushes = 4;
    std::vector<Account> accounts;
    std::vector<std::string> pages;
    for (int i = 0; i < kPushes; ++i) {
        accounts.push_back(account("near" + std::to_string(i), "92000000" + std::to_string(10 + i)));
        pages.push_back(pushPage(accounts.back().companyId, 500, 125000));
        ASSERT_GT(pages.back().size(), 60u * 1000 * 1000);
        ASSERT_LT(pages.back().size(), std::size_t{64} << 20);
    }
    std::vector<std::string> told(kPushes);
    std::vector<std::string> answers(kPushes);
    const std::int64_t grown = heapPeakWhile([&] {
        std::vector<std::thread> senders;
        for (int i = 0; i < kPushes; ++i) {
            senders.emplace_back([&, i] {
                // Each from an address of its own, so that only the room holds them back.
                const auto caller = patientConnection(port(), "127.0.15." + std::to_string(i + 1));
                const std::string& page = pages[i];
                caller->send(pushHead(accounts[i].token, page.size(), "Expect: 100-continue\r\nConnection: close\r\n"));
                told[i] = firstWords(*caller);
                if (toldToGoOn(told[i]) && caller->send(page)) answers[i] = caller->answer();
            });
        }
        for (std::thread& sender : senders) sender.join();
    });
    int stored = 0;
    for (int i = 0; i < kPushes; ++i) {
        SCOPED_TRACE(i);
        if (!toldToGoOn(told[i])) {
            EXPECT_EQ(statusLine(told[i]), "HTTP/1.1 503 Service Unavailable") << told[i].substr(0, 200);
            EXPECT_NE(told[i].find("Retry-After: "), std::string::npos) << told[i].substr(0, 400);
            continue;
        }
        EXPECT_EQ(statusLine(answers[i]), "HTTP/1.1 200 OK") << "sent, then " << answers[i].substr(0, 400);
        stored += answers[i].find("\"refused\":[]") != std::string::npos;
    }
    std::cout << stored << " of " << kPushes << " near-limit pushes stored, the rest refused before they were sent; "
              << "heap grown by at most " << megabytes(grown) << " MB" << std::endl;
    EXPECT_GT(stored, 0);
    EXPECT_LT(grown, roomBesideTheReserve() + (std::int64_t{64} << 20));
}

// Gzip pages near the limit, valid, sent at once: their parsed forms were not counted, and three
// held 640 MB beside a room of 256 MiB. Each is stored or told to try again, and the heap stays
// within the room meanwhile.
TEST_F(ServerBoundsTest, NearLimitGzipPagesInFlightHoldNoMoreThanTheRoom) {
    constexpr int kPages = 3;
    std::vector<Account> accounts;
    std::vector<std::string> pages;
    for (int i = 0; i < kPages; ++i) {
        accounts.push_back(account("zip" + std::to_string(i), "93000000" + std::to_string(10 + i)));
        std::string gzipped;
        httplib::detail::gzip_compressor compressor;
        const std::string page = pushPage(accounts.back().companyId, 500, 125000);
        ASSERT_GT(page.size(), 60u * 1000 * 1000);
        compressor.compress(page.data(), page.size(), true, [&gzipped](const char* data, std::size_t length) {
            gzipped.append(data, length);
            return true;
        });
        pages.push_back(std::move(gzipped));
    }
    std::vector<std::string> answers(kPages);
    const std::int64_t grown = heapPeakWhile([&] {
        std::vector<std::thread> senders;
        for (int i = 0; i < kPages; ++i) {
            senders.emplace_back([&, i] {
                const auto caller = patientConnection(port(), "127.0.16." + std::to_string(i + 1));
                const std::string more = "Content-Encoding: gzip\r\nConnection: close\r\n";
                if (caller->send(pushHead(accounts[i].token, pages[i].size(), more) + pages[i])) answers[i] = caller->answer();
            });
        }
        for (std::thread& sender : senders) sender.join();
    });
    int stored = 0;
    for (const std::string& answer : answers) {
        const std::string status = statusLine(answer);
        EXPECT_TRUE(status == "HTTP/1.1 200 OK" || status == "HTTP/1.1 503 Service Unavailable") << answer.substr(0, 400);
        stored += answer.find("\"refused\":[]") != std::string::npos;
    }
    std::cout << stored << " of " << kPages << " near-limit gzip pages stored; heap grown by at most "
              << megabytes(grown) << " MB" << std::endl;
    EXPECT_GT(stored, 0);
    EXPECT_LT(grown, roomBesideTheReserve() + (std::int64_t{64} << 20));
}

// The idle time of a kept-alive connection and the time a body has to start told apart.
class LateBodyTest : public ServerBoundsTest {
protected:
    void adjust(ServerAppOptions& options) override {
        options.limits.idleTimeout = 1s;
        options.limits.headerTimeout = 4s;
    }
};

// On a slow line a body starts late: the caller told to go on hears so late, and a body of any
// size comes some time after its headers. A body that has not started gets as long as headers
// get, and its rate counts from its first byte: a large push whose body started 1.5 s after its
// headers, and a small one whose body started 1 s after, were once cut off unanswered. A body
// that never starts is answered once given up.
TEST_F(LateBodyTest, ABodyThatStartsLateIsReadAndOneThatNeverStartsIsAnswered) {
    const Account a = account("nila", "9000000080");
    struct Late {
        const char* name;
        bool expectContinue;
        std::string pushed;
        bool sent;
        std::unique_ptr<RawConnection> connection;
    };
    Late lates[] = {{"large, after 100-continue", true, largePush(a.companyId, "c"), true, nullptr},
                    {"large, after its headers", false, largePush(a.companyId, "h"), true, nullptr},
                    {"small, after its headers", false, largePush(a.companyId, "s", 2), true, nullptr},
                    {"large, never sent", false, largePush(a.companyId, "l"), false, nullptr},
                    {"small, never sent", false, largePush(a.companyId, "n", 2), false, nullptr}};
    for (Late& late : lates) {
        SCOPED_TRACE(late.name);
        late.connection = std::make_unique<RawConnection>(port());
        timeval wait{10, 0};
        ::setsockopt(late.connection->fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        const std::string more = std::string("Connection: close\r\n") + (late.expectContinue ? "Expect: 100-continue\r\n" : "");
        ASSERT_TRUE(late.connection->send(pushHead(a.token, late.pushed.size(), more)));
        if (!late.expectContinue) continue;
        char buffer[256];
        const ssize_t got = ::recv(late.connection->fd(), buffer, sizeof(buffer), 0);
        EXPECT_EQ(std::string(buffer, got > 0 ? std::size_t(got) : 0), "HTTP/1.1 100 Continue\r\n\r\n");
    }
    // Past the idle time, within the time to start.
    std::this_thread::sleep_for(2s);
    for (Late& late : lates) {
        SCOPED_TRACE(late.name);
        if (late.sent) late.connection->send(late.pushed);
        const std::string answer = late.connection->answer();
        if (!late.sent) {
            EXPECT_EQ(statusLine(answer), "HTTP/1.1 408 Request Timeout") << answer.substr(0, 400);
            continue;
        }
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << answer.substr(0, 400);
        EXPECT_NE(answer.find("\"refused\":[]"), std::string::npos) << answer.substr(0, 400);
    }
}

// One answer of a kept-alive connection, read no further than its declared length.
std::string oneAnswer(RawConnection& connection) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const std::size_t end = text.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::size_t at = text.find("Content-Length: ");
            if (at != std::string::npos && at < end && text.size() >= end + 4 + std::stoul(text.substr(at + 16))) break;
        }
        const ssize_t got = ::recv(connection.fd(), buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        text.append(buffer, std::size_t(got));
    }
    return text;
}

// A kept-alive connection whose next request came with the one before it, its small body late: the
// body was once timed as the headers' trickle and the connection dropped a second later, where on
// a connection of its own the same body was waited for.
TEST_F(LateBodyTest, ALateBodyOfARequestThatCameWithTheOneBeforeIsRead) {
    const Account a = account("kavi", "9000000094");
    const std::string pushed = largePush(a.companyId, "k", 2);
    ASSERT_LT(pushed.size(), ConnectionLimits{}.maxHeldBody);
    const std::string pull = pullBody(a.companyId, 0, nullptr).dump();
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("POST /quorvane/sync/pull HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Authorization: Bearer " + a.token + "\r\nContent-Length: " + std::to_string(pull.size()) +
                                "\r\n\r\n" + pull + pushHead(a.token, pushed.size(), "Connection: close\r\n")));
    const std::string first = oneAnswer(connection);
    EXPECT_EQ(statusLine(first), "HTTP/1.1 200 OK") << first.substr(0, 400);
    // Past the idle time and the rate's first second, within the time a body has to start.
    std::this_thread::sleep_for(2s);
    connection.send(pushed);
    const std::string answer = connection.answer();
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << answer.substr(0, 400);
    EXPECT_NE(answer.find("\"refused\":[]"), std::string::npos) << answer.substr(0, 400);
}

// On the limits the server runs with, a line slow enough that a body starts six seconds after its
// headers is still served: every other test sets its own times, and the time to start once fell
// from ten seconds to five unnoticed.
TEST_F(ServerBoundsTest, OnTheServersOwnLimitsABodyStartingSixSecondsLateIsStored) {
    const Account a = account("tanu", "9000000091");
    const std::string pushes[] = {largePush(a.companyId, "l"), largePush(a.companyId, "s", 2)};
    std::vector<std::unique_ptr<RawConnection>> callers;
    for (const std::string& pushed : pushes) {
        callers.push_back(patientConnection(port()));
        ASSERT_TRUE(callers.back()->send(pushHead(a.token, pushed.size(), "Connection: close\r\n")));
    }
    std::this_thread::sleep_for(6s);
    for (std::size_t i = 0; i < callers.size(); ++i) {
        SCOPED_TRACE(pushes[i].size());
        callers[i]->send(pushes[i]);
        const std::string answer = callers[i]->answer();
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << answer.substr(0, 400);
        EXPECT_NE(answer.find("\"refused\":[]"), std::string::npos) << answer.substr(0, 400);
    }
}

// A sign-in sent whole from `source`, with `Connection: close`; the answer as it came, waiting at
// most `waitSeconds` for it.
std::string signInFrom(int port, const std::string& source, const std::string& username, const std::string& password,
                       int waitSeconds = 2) {
    return postFrom(port, source, "auth/login", Json{{"username", username}, {"password", password}}, waitSeconds);
}

// Sign-ins hash their passwords on the workers that serve every call. Hashes from many callers
// at once once took every worker, and a signed-in call waited for them all (9.2 s beside 300
// sign-ins, 0.66 s without). Past the hashes that may run at once, a caller is told to try again
// and signed-in calls keep their workers.
class HashBoundTest : public ServerBoundsTest {
protected:
    static constexpr int kHashesAtOnce = 8;
    void adjust(ServerAppOptions& options) override {
        options.store.maxHashesAtOnce = kHashesAtOnce;
        options.store.whileHashing = hashes_.hook();
    }
    void hold(bool holding) { hashes_.hold(holding); }
    bool hashingReaches(int count) { return hashes_.reach(count); }

    HeldHashes hashes_;
};

TEST_F(HashBoundTest, SignInsPastTheHashesAtOnceAreToldToTryAgain) {
    const Account member = account("omar", "9000000085");
    hold(true);
    std::vector<std::thread> callers;
    std::vector<std::string> answers(kHashesAtOnce);
    for (int i = 0; i < kHashesAtOnce; ++i) {
        callers.emplace_back([&, i] {
            // From addresses of their own, so that no caller's count of failures refuses them.
            answers[i] = signInFrom(port(), "127.0.5." + std::to_string(i + 1), "nobody" + std::to_string(i) + "@example.com",
                                    "guess12@", 30);
        });
    }
    EXPECT_TRUE(hashingReaches(kHashesAtOnce)) << "the last hash that may run was not admitted";
    const std::string refused = signInFrom(port(), "127.0.5.100", "omar@example.com", kPassword);
    EXPECT_EQ(statusLine(refused), "HTTP/1.1 503 Service Unavailable") << refused.substr(0, 400);
    EXPECT_NE(refused.find("Retry-After: 1\r\n"), std::string::npos) << refused;
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(2, 0);
    const auto pulled = client.Post("/quorvane/sync/pull", {{"Authorization", "Bearer " + member.token}},
                                    pullBody(member.companyId, 0, nullptr).dump(), "application/json");
    ASSERT_TRUE(pulled) << "no answer to a signed-in call while sign-ins hash";
    EXPECT_EQ(pulled->status, 200);
    hold(false);
    for (std::thread& caller : callers) caller.join();
    for (const std::string& answer : answers) EXPECT_EQ(statusLine(answer), "HTTP/1.1 401 Unauthorized");
}

// Callers from many addresses that retry at once once took every hash as it was freed: of sign-ins
// with the right password that waited the second they were told, most were refused and some never
// got through. Each hash here takes a tenth of a second, as one does on a busy server.
class HashFloodTest : public ServerBoundsTest {
protected:
    static constexpr int kHashesAtOnce = 2;
    static constexpr int kFlooders = 16;
    void adjust(ServerAppOptions& options) override {
        options.store.maxHashesAtOnce = kHashesAtOnce;
        options.store.whileHashing = [] { std::this_thread::sleep_for(100ms); };
    }
};

TEST_F(HashFloodTest, ACallerWhoWaitsAsToldSignsInThroughCallersWhoRetryAtOnce) {
    account("zara", "9000000087");
    std::atomic<bool> flooding{true};
    std::vector<std::thread> flooders;
    for (int i = 0; i < kFlooders; ++i) {
        flooders.emplace_back([&, i] {
            const std::string source = "127.0.7." + std::to_string(i + 1);
            for (int n = 0; flooding; ++n) signInFrom(port(), source, "guess" + std::to_string(n) + "@example.com", "guess12@");
        });
    }
    std::this_thread::sleep_for(300ms);
    std::vector<std::string> statuses;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string answer = signInFrom(port(), "127.0.8.1", "zara@example.com", kPassword);
        statuses.push_back(statusLine(answer));
        if (answer.find(" 503 ") == std::string::npos) break;
        ASSERT_NE(answer.find("Retry-After: 1\r\n"), std::string::npos) << answer.substr(0, 400);
        std::this_thread::sleep_for(1s);
    }
    flooding = false;
    for (std::thread& flooder : flooders) flooder.join();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "HTTP/1.1 200 OK") << "after " << statuses.size() << " attempts";
}

// A caller back as told waits a moment for the next hash freed, and callers new since then do not
// take it first, however many and from however many addresses: each flooder here signs in from a
// new address every time. Newcomers come far oftener than a waiting caller looks for a hash freed:
// without the hash kept for it, they would take nearly every one.
class NewcomerFloodTest : public ServerBoundsTest {
protected:
    void adjust(ServerAppOptions& options) override {
        options.store.maxHashesAtOnce = 1;
        options.store.whileHashing = [] { std::this_thread::sleep_for(300ms); };
    }
};

TEST_F(NewcomerFloodTest, NewcomersDoNotTakeTheHashOfACallerBackAsTold) {
    account("yash", "9000000088");
    constexpr int kFlooders = 16;
    std::atomic<bool> flooding{true};
    std::atomic<int> refused{0};
    std::vector<std::thread> flooders;
    for (int i = 0; i < kFlooders; ++i) {
        flooders.emplace_back([&, i] {
            for (int n = 0; flooding; ++n) {
                const int address = (i * 4000 + n) % 60000;
                const std::string source = "127.8." + std::to_string(address / 250) + "." + std::to_string(1 + address % 250);
                const std::string answer = signInFrom(port(), source, "guess" + std::to_string(n) + "@example.com", "guess12@");
                refused += answer.find(" 503 ") != std::string::npos;
            }
        });
    }
    for (int look = 0; look < 200 && refused < kFlooders; ++look) std::this_thread::sleep_for(50ms);
    // Each round from an address of its own: told to wait while the flood holds the hash, then
    // back after the second it was told.
    // A caller that finds the hash free is in at once, and tells nothing: rounds are tried until
    // two have been told to wait, within a bound a flood that never holds the hash cannot meet.
    constexpr int kRounds = 2;
    int played = 0;
    for (int round = 0; round < 10 && played < kRounds; ++round) {
        const std::string source = "127.0.9." + std::to_string(round + 1);
        const std::string told = signInFrom(port(), source, "yash@example.com", kPassword);
        if (told.find(" 503 ") == std::string::npos) {
            EXPECT_EQ(statusLine(told), "HTTP/1.1 200 OK") << "round " << round;
            continue;
        }
        ++played;
        std::this_thread::sleep_for(1s);
        const std::string back = signInFrom(port(), source, "yash@example.com", kPassword, 10);
        EXPECT_EQ(statusLine(back), "HTTP/1.1 200 OK") << "round " << round;
    }
    flooding = false;
    for (std::thread& flooder : flooders) flooder.join();
    EXPECT_EQ(played, kRounds) << "the flood never held the hash: no caller was told to wait";
}

// A person told the server is busy clicks again when they like, often after the second they were
// told. A caller back more than three seconds late was once new again, and behind every caller
// still told to wait: beside 300 addresses signing in at once, it was refused every time. Callers
// keep their place in line for far longer; those back as told wait a moment for the next hash
// freed, ahead of callers that came in since. Half the flood waits as told, half retries at once.
class HashLineTest : public ServerBoundsTest {
protected:
    static constexpr int kHashesAtOnce = 8;
    static constexpr int kFloodAddresses = 300;
    void adjust(ServerAppOptions& options) override {
        options.store.maxHashesAtOnce = kHashesAtOnce;
        // Slow enough that the flood, all at once, is refused.
        options.store.whileHashing = [] { std::this_thread::sleep_for(20ms); };
    }

    // Signs in from `source` again and again, after the wait it is told when `polite`, at once
    // otherwise, until the flood ends.
    void flood(const std::string& source, bool polite) {
        for (int n = 0; flooding_; ++n) {
            const std::string answer = signInFrom(port(), source, "flood" + std::to_string(n) + "@example.com", "guess12@", 10);
            if (answer.find(" 503 ") == std::string::npos) continue;
            ++refused_;
            if (!polite) continue;
            std::unique_lock lock(mutex_);
            ended_.wait_for(lock, 1s, [this] { return !flooding_; });
        }
    }
    void endFlood() {
        std::lock_guard lock(mutex_);
        flooding_ = false;
        ended_.notify_all();
    }

    std::atomic<bool> flooding_{true};
    std::atomic<int> refused_{0};
    std::mutex mutex_;
    std::condition_variable ended_;
};

TEST_F(HashLineTest, ACallerComingBackLateKeepsItsPlaceThroughAFlood) {
    struct Caller {
        int gapSeconds;
        std::string tag;
        std::vector<std::string> statuses{};
        std::string answers{};
    };
    std::vector<Caller> callers{{1, "gap1"}, {4, "gap4"}, {8, "gap8"}};
    for (std::size_t i = 0; i < callers.size(); ++i) account(callers[i].tag, "900000009" + std::to_string(i));
    std::vector<std::thread> flooders;
    for (int i = 0; i < kFloodAddresses; ++i) {
        const std::string source = "127.6." + std::to_string(i / 200) + "." + std::to_string(1 + i % 200);
        flooders.emplace_back([this, source, i] { flood(source, i % 2 == 0); });
    }
    // Until the flood is refused as much as it is large: the callers below come into a line.
    for (int look = 0; look < 200 && refused_ < kFloodAddresses; ++look) std::this_thread::sleep_for(50ms);
    EXPECT_GE(refused_, kFloodAddresses) << "the flood never filled the hashes";
    std::vector<std::thread> signingIn;
    for (std::size_t i = 0; i < callers.size(); ++i) {
        signingIn.emplace_back([&, i] {
            Caller& caller = callers[i];
            const std::string source = "127.7.0." + std::to_string(i + 1);
            // Every attempt a person makes within ten seconds, clicking again after the same gap.
            const int attempts = 1 + 9 / caller.gapSeconds;
            for (int attempt = 0; attempt < attempts; ++attempt) {
                if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(caller.gapSeconds));
                const std::string answer = signInFrom(port(), source, caller.tag + "@example.com", kPassword, 10);
                caller.statuses.push_back(statusLine(answer));
                caller.answers += answer + "\n";
                if (answer.find(" 503 ") == std::string::npos) break;
            }
        });
    }
    for (std::thread& thread : signingIn) thread.join();
    endFlood();
    for (std::thread& flooder : flooders) flooder.join();
    for (const Caller& caller : callers) {
        ASSERT_FALSE(caller.statuses.empty());
        EXPECT_EQ(caller.statuses.back(), "HTTP/1.1 200 OK")
            << "clicking again after " << caller.gapSeconds << " s, " << caller.statuses.size() << " attempts, "
            << caller.answers;
    }
}

// A person may come back long after the second they were told: on the server's own line they keep
// their place for a minute, ahead of callers told after them. Here the line's clock is the test's,
// so half a minute passes at once, and a caller waiting in the server for a hash waits until the
// hash is let go.
class LateReturnTest : public ServerBoundsTest {
protected:
    void adjust(ServerAppOptions& options) override {
        options.store.maxHashesAtOnce = 1;
        options.store.whileHashing = hashes_.hook();
    }
    void TearDown() override {
        joinCallers();
        ServerBoundsTest::TearDown();
    }

    // Signs in from `source` on a thread of its own; its answer is kept in the order answers came.
    void signInAside(const std::string& source, const std::string& username, const std::string& password) {
        callers_.emplace_back([this, source, username, password] {
            const std::string answer = signInFrom(port(), source, username, password, 60);
            std::lock_guard lock(mutex_);
            answers_.emplace_back(source, answer);
            answered_.notify_all();
        });
    }
    // Whether `count` answers came within a generous time.
    bool answered(std::size_t count) {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, 30s, [&] { return answers_.size() >= count; });
    }
    void joinCallers() {
        hashes_.hold(false);
        for (std::thread& caller : callers_) caller.join();
        callers_.clear();
    }

    HeldHashes hashes_;
    std::vector<std::thread> callers_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::vector<std::pair<std::string, std::string>> answers_;
};

TEST_F(LateReturnTest, ACallerBackHalfAMinuteLateIsServedAheadOfOneToldAfterIt) {
    account("kiran", "9000000093");
    account("lata", "9000000094");
    FixedClock clock(SystemClock().nowMs());
    struct Installed {
        explicit Installed(const Clock* clock) { Clock::install(clock); }
        ~Installed() { Clock::install(nullptr); }
    } installed(&clock);
    const std::string early = "127.0.11.1";
    const std::string late = "127.0.11.2";
    hashes_.hold(true);
    signInAside("127.0.11.9", "nobody@example.com", "guess12@");
    ASSERT_TRUE(hashes_.reach(1)) << "the hash was never taken";
    EXPECT_EQ(statusLine(signInFrom(port(), early, "kiran@example.com", kPassword)), "HTTP/1.1 503 Service Unavailable");
    clock.advance(30000);
    EXPECT_EQ(statusLine(signInFrom(port(), late, "lata@example.com", kPassword)), "HTTP/1.1 503 Service Unavailable");
    clock.advance(1000);
    // Both back now, while the hash is still held: there is room for one of them to wait for it.
    signInAside(late, "lata@example.com", kPassword);
    signInAside(early, "kiran@example.com", kPassword);
    ASSERT_TRUE(answered(1)) << "no caller was sent away";
    {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(answers_[0].first, late) << "the caller half a minute late lost its place";
        EXPECT_EQ(statusLine(answers_[0].second), "HTTP/1.1 503 Service Unavailable");
    }
    joinCallers();
    const auto earlyAnswer = std::find_if(answers_.begin(), answers_.end(), [&](const auto& a) { return a.first == early; });
    ASSERT_NE(earlyAnswer, answers_.end());
    EXPECT_EQ(statusLine(earlyAnswer->second), "HTTP/1.1 200 OK") << "the caller first in line did not get the hash";
}

}  // namespace
}  // namespace qv::test
