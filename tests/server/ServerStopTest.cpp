#include "GzipBomb.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "SyncTestHelpers.h"

#include "base/Json.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The one number `sql` counts in the database file `db`, read after the server has ended; -1 when
// it cannot be read.
int countIn(const fs::path& db, const char* sql) {
    sqlite3* handle = nullptr;
    int count = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            count = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return count;
}

void removeServerFiles(const fs::path& db) {
    for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
}

// What an operator's stop leaves: the database file alone holds every row, so a copy of that
// file is a whole backup. Ended by the signal itself, the server once left everything it had
// written in the log beside a file that held nothing.
TEST(ServerStopTest, AStopBySignalClosesTheDatabaseWithEveryRowInTheFile) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const fs::path db = fs::path(::testing::TempDir()) / ("server-stop-" + Uuid::randomV4() + ".db");
        {
            ServerProcess server(db);
            const int port = server.port();
            ASSERT_GT(port, 0);
            httplib::Client client("127.0.0.1", port);
            const Json signup{{"name", "Owner"}, {"mobile", "9000000091"}, {"email", "stop@example.com"},
                              {"password", "secret12@"}, {"deviceId", "DESKTOP-1"}};
            const auto reply = client.Post("/quorvane/user/signup", signup.dump(), "application/json");
            ASSERT_TRUE(reply);
            ASSERT_EQ(reply->status, 201) << reply->body;
            EXPECT_EQ(server.stop(signal), 0);
        }
        EXPECT_FALSE(fs::exists(db.string() + "-wal")) << "the log is left beside the file";
        EXPECT_EQ(countIn(db, "SELECT count(*) FROM users WHERE email = 'stop@example.com'"), 1);
        removeServerFiles(db);
    }
}

// Whether what `connection` has been told so far holds anything, without waiting.
bool toldAlready(RawConnection& connection) {
    char next = 0;
    return ::recv(connection.fd(), &next, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

void expectToldToTryAgain(const std::string& what, const std::string& answer) {
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 503 Service Unavailable") << what << ": " << answer;
    EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << what << ": " << answer;
}

// A stop under a flood of gzip pushes, each inflating to 60 MB, beside a large push whose body is
// on its way, a gzip push that takes seconds to inflate, and a request whose headers are half
// there. The stop once waited for every body in flight to be read or inflated (4.6 to 19.6 s), and
// the requests it cut short were closed without a word or answered 400, which the desktop reports
// as a failed sync. It ends within two seconds; a request it cuts short is told to try again,
// which the desktop takes for a busy server; and a page acknowledged before it is whole in the
// file, with no log beside it.
TEST(ServerStopTest, AStopUnderAFloodEndsPromptlyAndTellsWhatItCutsShortToTryAgain) {
    constexpr int kBodies = 64;
    const fs::path db = fs::path(::testing::TempDir()) / ("server-stop-flood-" + Uuid::randomV4() + ".db");
    const std::string bomb = gzipBomb(60u << 20, 'x');
    // Seconds of inflating, into nothing: sent once the flood is on, it is still at it when the
    // stop comes.
    const std::string slowBody = gzipSlowToInflate(32u << 20);
    constexpr std::size_t kSlowStart = 64 * 1024;
    std::vector<std::string> answers(kBodies);
    std::string cutAnswer;
    std::string slowAnswer;
    bool slowToldBeforeTheStop = false;
    std::string partialAnswer;
    int exitStatus = -2;
    std::chrono::steady_clock::duration took{};
    {
        ServerProcess server(db);
        const int port = server.port();
        ASSERT_GT(port, 0);
        const SignedUp owner = signUp(port, "flood@example.com", "9000000093");
        ASSERT_FALSE(owner.token.empty());
        Json changes = Json::array();
        for (const char* id : {"p1", "p2", "p3"}) changes.push_back(partyChange(owner.companyId, id, 1, 10, id));
        httplib::Client client("127.0.0.1", port);
        const auto pushed = client.Post("/quorvane/sync/push", {{"Authorization", "Bearer " + owner.token}},
                                        pushBody(owner.companyId, changes).dump(), "application/json");
        ASSERT_TRUE(pushed);
        ASSERT_EQ(pushed->status, 200) << pushed->body;

        // Admitted, and a first part of its body read.
        RawConnection cut(port, "127.0.6.1");
        ASSERT_TRUE(cut.send("POST /quorvane/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Authorization: Bearer " + owner.token + "\r\nContent-Length: 1048576\r\n"
                             "Expect: 100-continue\r\n\r\n"));
        timeval wait{10, 0};
        ::setsockopt(cut.fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char told[64];
        const ssize_t got = ::recv(cut.fd(), told, sizeof(told), 0);
        ASSERT_EQ(std::string(told, got > 0 ? std::size_t(got) : 0), "HTTP/1.1 100 Continue\r\n\r\n");
        ASSERT_TRUE(cut.send(std::string(4096, ' ')));

        // Admitted, and a first part of its body sent, enough for its rate for minutes; the rest
        // goes just before the stop.
        RawConnection slow(port, "127.0.6.2");
        timeval slowWait{30, 0};
        ::setsockopt(slow.fd(), SOL_SOCKET, SO_RCVTIMEO, &slowWait, sizeof(slowWait));
        ::setsockopt(slow.fd(), SOL_SOCKET, SO_SNDTIMEO, &slowWait, sizeof(slowWait));
        ASSERT_TRUE(slow.send("POST /quorvane/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                              "Authorization: Bearer " + owner.token + "\r\nContent-Encoding: gzip\r\n"
                              "Content-Length: " + std::to_string(slowBody.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
        const ssize_t slowGot = ::recv(slow.fd(), told, sizeof(told), 0);
        ASSERT_EQ(std::string(told, slowGot > 0 ? std::size_t(slowGot) : 0), "HTTP/1.1 100 Continue\r\n\r\n");
        ASSERT_TRUE(slow.send(slowBody.substr(0, kSlowStart)));

        std::atomic<int> sent{0};
        std::atomic<int> answered{0};
        std::vector<std::thread> senders;
        for (int i = 0; i < kBodies; ++i) {
            senders.emplace_back([&, i] {
                // Over four addresses, each within its share of connections waiting.
                RawConnection caller(port, ("127.0.7." + std::to_string(1 + i % 4)).c_str());
                timeval wait{30, 0};
                ::setsockopt(caller.fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
                caller.send("POST /quorvane/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Authorization: Bearer " + owner.token + "\r\nContent-Encoding: gzip\r\nConnection: close\r\n"
                            "Content-Length: " + std::to_string(bomb.size()) + "\r\n\r\n" + bomb);
                ++sent;
                answers[i] = caller.answer();
                ++answered;
            });
        }
        // The first answers come once the bodies inflating fill the room; the rest are in flight.
        for (const auto until = std::chrono::steady_clock::now() + 30s;
             (sent < kBodies || answered == 0) && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(slow.send(slowBody.substr(kSlowStart)));
        // Part of a request's headers, read by the server before the call below: a call on a
        // later connection is read after it. So is every flood request, all sent by now: none is
        // still in the system's queue of connections not yet taken when the stop comes.
        RawConnection partial(port, "127.0.6.3");
        std::string someHeaders = "POST /quorvane/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int i = 0; i < 32; ++i) someHeaders += "X-Part-" + std::to_string(i) + ": " + std::string(100, 'p') + "\r\n";
        ASSERT_TRUE(partial.send(someHeaders));
        RawConnection later(port, "127.0.6.4");
        ::setsockopt(later.fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        ASSERT_TRUE(later.send("GET /quorvane/ifsc/SBIN0000001 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        const std::string laterAnswer = later.answer();
        ASSERT_EQ(laterAnswer.rfind("HTTP/1.1 ", 0), 0u) << "a call beside the flood was not answered: " << laterAnswer;

        slowToldBeforeTheStop = toldAlready(slow);
        const auto stopped = std::chrono::steady_clock::now();
        exitStatus = server.stop(SIGTERM);
        took = std::chrono::steady_clock::now() - stopped;
        cutAnswer = cut.answer();
        slowAnswer = slow.answer();
        partialAnswer = partial.answer();
        for (std::thread& sender : senders) sender.join();
    }
    std::cout << "stopped in " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms under the flood" << std::endl;
    EXPECT_EQ(exitStatus, 0);
    EXPECT_LT(took, 2s);
    expectToldToTryAgain("the body half sent", cutAnswer);
    // Inflated whole before the stop only on a machine far slower than any the flood was run on.
    if (!slowToldBeforeTheStop) expectToldToTryAgain("the body inflating", slowAnswer);
    expectToldToTryAgain("the headers half sent", partialAnswer);
    for (const std::string& answer : answers) {
        // One read whole is no push: it is no JSON. Every other is told to try again.
        if (answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0) == 0) continue;
        expectToldToTryAgain("a flood request", answer.substr(0, 400));
    }
    EXPECT_FALSE(fs::exists(db.string() + "-wal")) << "the log is left beside the file";
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM sync_rows WHERE row_id IN ('p1', 'p2', 'p3')"), 3);
    removeServerFiles(db);
}

}  // namespace
}  // namespace qv::test
