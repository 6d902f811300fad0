/*
 * Runs the sync engine against a loopback server whose pull and push replies each test scripts,
 * and checks that a bad reply ends the run with a reason while the party table and the pull cursor
 * stay as they should. A test sets its reply with answerPull or answerPush; the route handlers, on
 * the server's threads, copy it under `mutex` and run the copy. The cursor decides the path: the
 * fixture's 1000 leads to an incremental pull, 0 to a full download. The client and server address
 * are installed process-wide, so the client has to be taken out again before the fixture goes.
 */
#include "../services/SyncTestSupport.h"
#include "GzipBomb.h"

#include "services/clients/CurlHttpClient.h"
#include "services/clients/ServerEndpoint.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <chrono>
#include <random>
#include <thread>

using namespace std::chrono_literals;

namespace qv::test {
namespace {

// A server that answers the sync endpoints with replies no honest server sends, against the real
// libcurl client (with small limits, so the cases stay small and quick) and the real sync engine.
class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.testDb().seedCompany("c1", "t1");
        // Clears whatever the seeding queued, so a run has only a test's own changes to push.
        machine.db().execute("DELETE FROM sync_outbox");
        // A cursor other than 0 keeps sync() on the incremental path, and 1000 is the value the
        // tests compare with afterwards.
        SyncState::setLastPulledAt("c1", 1000);
        StorageService::addKey("user_token", "token");
        server.Post("/quorvane/sync/pull", [this](const httplib::Request& request, httplib::Response& response) {
            Exchange answer;
            {
                // The lock covers only the copy. Held during the call, it would make a reply that
                // sleeps for seconds block answerPull and the other handler as well.
                std::lock_guard lock(mutex);
                answer = pullAnswer;
            }
            answer(request, response);
        });
        server.Post("/quorvane/sync/push", [this](const httplib::Request& request, httplib::Response& response) {
            Exchange answer;
            {
                std::lock_guard lock(mutex);
                answer = pushAnswer;
            }
            answer(request, response);
        });
        // Binding before the thread starts gives the port at once; the loop below then holds the
        // test back until the server is serving.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(port));
        HttpClient::install(&client);
    }
    // The client is uninstalled while the member it points to still exists. The server's thread is
    // joined last but before the fixture is destroyed, because the handlers reach the fixture
    // through `this` and a std::thread destroyed unjoined ends the process.
    void TearDown() override {
        HttpClient::install(nullptr);
        SyncService::waitForBackgroundDownloads();
        server.stop();
        thread.join();
    }

    using Exchange = std::function<void(const httplib::Request&, httplib::Response&)>;
    // For replies that do not depend on the request. The compiler picks between the two overloads
    // by the number of parameters the callable takes; this one wraps it and hands it to the other.
    void answerPull(std::function<void(httplib::Response&)> answer) {
        answerPull(Exchange([answer = std::move(answer)](const httplib::Request&, httplib::Response& r) { answer(r); }));
    }
    void answerPull(Exchange answer) {
        std::lock_guard lock(mutex);
        pullAnswer = std::move(answer);
    }
    void answerPush(Exchange answer) {
        std::lock_guard lock(mutex);
        pushAnswer = std::move(answer);
    }
    // Counts the whole table, so a row written under the wrong company would show too.
    std::int64_t partyCount() { return machine.db().queryOne("SELECT COUNT(*) AS n FROM party")->at("n"); }

    // Random letters hold about 4.7 bits each, so 3 MiB of them could not be packed below some 1.7
    // MiB and stay over a 1 MiB limit even if compressed. The fixed seed gives the same text on
    // each run.
    static std::string noise(std::size_t bytes) {
        std::mt19937 random(7);
        std::string text(bytes, ' ');
        for (char& c : text) c = static_cast<char>('a' + random() % 26);
        return text;
    }

    SyncMachine machine{"DEV"};
    std::mutex mutex;
    // Starts empty, and calling an empty std::function throws, so a test that pulls has to call
    // answerPull first.
    Exchange pullAnswer;
    // Accepts a push without refusals, so the tests about pulling need not set a push reply.
    Exchange pushAnswer = [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"success":true,"server_time":1,"max_applied_updated_at":null})", "application/json");
    };
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // 1 MiB on the wire and 4 MiB once inflated: the cases exceed them with 3 MiB of noise and
    // with 8 MiB of spaces that compress to little. The stalled replies sleep for 4 s, past both
    // time limits.
    CurlHttpClient client{CurlHttpClient::Limits{std::size_t{1} << 20, std::size_t{4} << 20, 1s, 3000ms}};
};

// Whatever the server does wrong, the run ends as "Sync failed" with a reason and writes nothing.
TEST_F(HostileServerTest, BrokenRepliesFailTheSyncAndWriteNothing) {
    // A change that would be applied if it came alone in a proper reply: its time, 2000, lies past
    // the cursor. A reply that was partly accepted would therefore show in the party count or the
    // cursor.
    const Json aParty{{"table_name", "party"}, {"row_id", "p1"}, {"operation", "UPDATE"},
                      {"payload", {{"party_id", "p1"}, {"company_id", "c1"}, {"party_name", "P"}, {"party_mobile", "1"}}},
                      {"row_version", 1}, {"device_id", "X"}, {"created_at", 1}, {"updated_at", 2000}};
    // `reason` is a piece of text the run's reason must contain, or two alternatives parted by
    // '|'.
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        const char* reason;
    };
    const Case cases[] = {
        {"nested a million deep",
         [](httplib::Response& r) {
             // The brackets balance, so depth is the only fault. Two million of them exceed the 1
             // MiB wire limit as they are; httplib compresses application/json for a client that
             // accepts it, which lets the reply reach the parser.
             r.set_content("{\"changes\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}",
                           "application/json");
         },
         "The server's reply is nested too deeply"},
        {"larger than any reply may be",
         [huge = Json{{"changes", Json::array()}, {"padding", noise(3u << 20)}}.dump()](httplib::Response& r) {
             // Sent as it is (no compression for this type), three times the limit on the wire.
             r.set_content(huge, "application/octet-stream");
         },
         "The server's reply is larger than this program accepts"},
        {"a gzip reply that inflates past the limit",
         [bomb = gzipped(Json{{"changes", Json::array({aParty})}, {"padding", std::string(8u << 20, ' ')}}.dump())](
             httplib::Response& r) {
             // Compressed once beforehand: some kilobytes on the wire, sent at once.
             r.set_header("Content-Encoding", "gzip");
             // httplib does not compress this type itself, so the body is not gzipped a second
             // time under the header set above.
             r.set_content(bomb, "application/octet-stream");
         },
         "The server's reply is larger than this program accepts"},
        {"a change with no members",
         [](httplib::Response& r) { r.set_content(R"({"changes":[{}],"has_more":false})", "application/json"); },
         "Pulled change has no table_name"},
        {"a change without its time",
         [aParty](httplib::Response& r) {
             Json change = aParty;
             change.erase("updated_at");
             r.set_content(Json{{"changes", Json::array({change})}, {"has_more", false}}.dump(), "application/json");
         },
         "Pulled change has no updated_at"},
        {"a good change before one that is not an object",
         [aParty](httplib::Response& r) {
             // The good change comes first on purpose: applying changes one by one would store p1
             // before reaching the 7.
             r.set_content(Json{{"changes", Json::array({aParty, 7})}, {"has_more", false}}.dump(), "application/json");
         },
         "Pulled change is not an object"},
        {"stalled",
         [](httplib::Response& r) {
             std::this_thread::sleep_for(4s);
             r.set_content(R"({"changes":[]})", "application/json");
         },
         "timed out|too slow"},
    };
    // The cases share one database without a reset between them, which works because each must
    // leave the count at 0 and the cursor at 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerPull(c.answer);
        const SyncResult result = SyncService().sync("c1");
        EXPECT_FALSE(result.isCompleted());
        const std::string reason = c.reason;
        // For "timed out|too slow" the bar is at 9, giving "timed out" and "too slow". Without a
        // bar, find() returns npos and substr(0, npos) is the whole text, so the second test is
        // skipped.
        const auto bar = reason.find('|');
        const bool named = result.reason().find(reason.substr(0, bar)) != std::string::npos ||
                           (bar != std::string::npos && result.reason().find(reason.substr(bar + 1)) != std::string::npos);
        EXPECT_TRUE(named) << result.reason();
        EXPECT_EQ(partyCount(), 0);
        EXPECT_EQ(SyncState::getLastPulledAt("c1"), 1000);
    }
}

// A reply that says more follows but does not move past what was received once looped for ever.
TEST_F(HostileServerTest, APageThatDoesNotMoveTheCursorEndsThePull) {
    std::atomic<int> pulls{0};
    answerPull([&pulls](httplib::Response& r) {
        // An honest server would never need so many; the count keeps the case finite either way.
        const bool more = ++pulls < 50;
        // Its time of 500 lies behind the cursor of 1000, so asking again would bring the same
        // page.
        const Json stale{{"table_name", "party"}, {"row_id", "p1"}, {"operation", "DELETE"}, {"row_version", 1},
                         {"device_id", "X"}, {"updated_at", 500}};
        r.set_content(Json{{"changes", Json::array({stale})}, {"has_more", more}}.dump(), "application/json");
    });
    const SyncResult result = SyncService().sync("c1");
    EXPECT_FALSE(result.isCompleted());
    EXPECT_EQ(result.reason(), "The server's pull reply does not move past the changes already received");
    // One request means the first such reply ended the run; reaching 50 would mean only the test's
    // own count had.
    EXPECT_EQ(pulls.load(), 1);
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 1000);
}

// A server that always says more follows, while moving the cursor a little each time, once kept a
// sync pulling for ever. A run stops after its pages, says so, and the next run carries on.
TEST_F(HostileServerTest, ASyncStopsAfterItsPagesAndTheNextCarriesOn) {
    std::atomic<int> pulls{0};
    // Guards `cursors`, which the server's threads fill and the test reads.
    std::mutex asked;
    std::vector<std::int64_t> cursors;
    answerPull(Exchange([&](const httplib::Request& request, httplib::Response& r) {
        const Json body = Json::parse(request.body);
        {
            std::lock_guard lock(asked);
            cursors.push_back(body["last_pulled_at"]);
        }
        // Each reply is one past the cursor asked for: 1000 brings 1001, then 1001 brings 1002, so
        // there is always progress and never an end.
        const std::int64_t at = body["last_pulled_at"].get<std::int64_t>() + 1;
        const Json creeping{{"table_name", "party"}, {"row_id", "p1"}, {"operation", "DELETE"}, {"row_version", 1},
                            {"device_id", "X"}, {"updated_at", at}};
        ++pulls;
        r.set_content(Json{{"changes", Json::array({creeping})}, {"has_more", true}}.dump(), "application/json");
    }));
    SyncService::Limits limits;
    limits.maxPullPages = 5;
    const SyncResult first = SyncService(limits).sync("c1");
    EXPECT_FALSE(first.isCompleted());
    EXPECT_NE(first.reason().find("stopped after 5 pages"), std::string::npos) << first.reason();
    EXPECT_EQ(pulls.load(), 5);
    // Five pages moved the cursor from 1000 to 1005. It is kept although the run did not complete,
    // which is what lets the next one carry on.
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 1005);

    EXPECT_FALSE(SyncService(limits).sync("c1").isCompleted());
    EXPECT_EQ(pulls.load(), 10);
    std::lock_guard lock(asked);
    // The first run asked with 1000 to 1004; index 5 is the second run's first request and must
    // start from the saved 1005.
    EXPECT_EQ(cursors[5], 1005);
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 1010);
}

// What a push reply says of refused rows reaches the screen bounded: each reason cut short, no
// more refusals than rows sent, and none for a row the push did not send.
TEST_F(HostileServerTest, PushReplyRefusalsAreBoundedAndNameOnlyRowsSent) {
    machine.db().insert("party", partyRow("c1", "mine", 2000, "DEV"));
    const auto refusal = [](const std::string& rowId, std::size_t reasonBytes) {
        return Json{{"table_name", "party"}, {"row_id", rowId}, {"reason", std::string(reasonBytes, 'r')}};
    };
    // `marked` is the number of rows expected in sync_outbox_refused after the push.
    struct Case {
        const char* name;
        Json refused;
        bool completes;
        std::size_t marked;
    };
    Json tooMany = Json::array();
    // These refusals name a row that was sent and give short reasons, so their number alone makes
    // the reply fail, and then not even one is recorded.
    for (int i = 0; i < 501; ++i) tooMany.push_back(refusal("mine", 10));
    const Case cases[] = {
        {"a long reason", Json::array({refusal("mine", 200000)}), true, 1},
        {"rows never sent", Json::array({refusal("ghost-1", 10), refusal("ghost-2", 10)}), true, 0},
        {"more refusals than rows a push carries", tooMany, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the marks of the case before, then changes the row so that this case's push has
        // it to send again.
        machine.db().execute("DELETE FROM sync_outbox_refused");
        machine.db().execute("UPDATE party SET sync_version = sync_version + 1 WHERE party_id = 'mine'");
        answerPush([&c](const httplib::Request&, httplib::Response& r) {
            r.set_content(Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", nullptr},
                               {"refused", c.refused}}.dump(),
                          "application/json");
        });
        EXPECT_EQ(SyncService().pushChanges("c1").isCompleted(), c.completes);
        const Json marks = machine.db().query("SELECT row_id, reason FROM sync_outbox_refused");
        // An ASSERT, because the loop below would pass without checking anything on an empty list.
        ASSERT_EQ(marks.size(), c.marked);
        for (const Json& mark : marks) {
            EXPECT_EQ(mark["row_id"], "mine");
            // The bound leaves three bytes beyond the limit, so a reason of 200000 bytes passes
            // only when cut.
            EXPECT_LE(mark["reason"].get<std::string>().size(), PushResponse::kMaxReasonBytes + 3);
        }
    }
}

// The snapshot and the table pages of a full download have a time limit too.
TEST_F(HostileServerTest, AStalledSnapshotEndsTheDownload) {
    // Sends sync() down the full download, which starts with the bootstrap route added below. The
    // route has to be in place before the sync asks for it.
    SyncState::setLastPulledAt("c1", 0);
    server.Post("/quorvane/sync/full/bootstrap", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(4s);
        r.set_content(R"({"tables":{},"server_time":5})", "application/json");
    });
    const SyncResult result = SyncService().sync("c1");
    EXPECT_FALSE(result.isCompleted());
    // Either limit of the client may be the one that ends the wait, so both wordings count.
    EXPECT_TRUE(result.reason().find("timed out") != std::string::npos ||
                result.reason().find("too slow") != std::string::npos)
        << result.reason();
    // Still 0, not the reply's 5, so the next sync starts the full download again instead of
    // pulling onto missing tables.
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 0);
}

}  // namespace
}  // namespace qv::test
