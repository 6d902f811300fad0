/*
 * Runs the HTTP client against a real httplib server on loopback, so headers, bodies, compression,
 * charsets and failures cross an actual socket. The fixture starts that server on its own thread
 * before each case and joins the thread afterwards. Cases either compare the returned reply or
 * expect a NetworkError, whose timedOut() tells a time-out from other failures. The last case
 * takes the client and the updater's transport through the same steps against a server that stays
 * silent.
 */
#include "services/clients/CurlHttpClient.h"

#include "services/clients/NetworkError.h"
#include "services/update/CurlUpdateTransport.h"
#include "support/SilentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace qv {
namespace {

// A bare loopback server whose replies the cases shape by path.
class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 201;
            response.set_content(request.get_header_value("X-Probe") + "|" + request.body, "text/plain");
        });
        server.Post("/gzip-latin1", [](const httplib::Request&, httplib::Response& response) {
            // {"name":"café"} in ISO-8859-1, gzip-compressed.
            static const unsigned char gzipped[] = {
                0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xab, 0x56, 0xca, 0x4b, 0xcc,
                0x4d, 0x55, 0xb2, 0x52, 0x4a, 0x4e, 0x4c, 0x7b, 0xa9, 0x54, 0x0b, 0x00, 0x3f, 0xc7, 0x7f,
                0x33, 0x0f, 0x00, 0x00, 0x00};
            response.set_header("Content-Encoding", "gzip");
            response.set_content(std::string(reinterpret_cast<const char*>(gzipped), sizeof gzipped),
                                 "application/json; charset=ISO-8859-1");
        });
        server.Post("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(1500ms);
            response.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts, so url() has the real port however far the
        // thread has got.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server.stop();
        thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, SendsHeadersAndBodyAndReturnsAnyStatusAsIs) {
    const HttpResponse reply = client.post(url("/echo"), {{"X-Probe", "p1"}}, R"({"a":1})", std::nullopt);
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, R"(p1|{"a":1})");
    EXPECT_EQ(reply.contentType, "text/plain");
    EXPECT_EQ(client.post(url("/nowhere"), {}, "{}", std::nullopt).status, 404);
}

TEST_F(CurlHttpClientTest, CompressedRepliesAreUnpackedAndDecodedByTheirCharset) {
    const HttpResponse reply = client.post(url("/gzip-latin1"), {{"Accept-Encoding", "gzip"}}, "{}", std::nullopt);
    // In ISO-8859-1 the é is one byte; the two bytes C3 A9 are its UTF-8 form, so the body must be
    // converted as well as unpacked.
    EXPECT_EQ(reply.body, "{\"name\":\"caf\xC3\xA9\"}");
}

TEST_F(CurlHttpClientTest, TimeOutsAndRefusedConnectionsAreNetworkErrors) {
    try {
        client.post(url("/slow"), {}, "{}", 200ms);
        FAIL() << "no time-out";
    } catch (const NetworkError& error) {
        EXPECT_TRUE(error.timedOut()) << error.what();
    }
    try {
        // Nothing is expected to listen on loopback port 1, so the connection is refused at once,
        // which must not count as a time-out.
        client.post("http://127.0.0.1:1/x", {}, "{}", std::nullopt);
        FAIL() << "no connection error";
    } catch (const NetworkError& error) {
        EXPECT_FALSE(error.timedOut());
        EXPECT_FALSE(std::string(error.what()).empty());
    }
}

// Ending the calls, as the program does when it ends, ends a call waiting on a silent server, and
// no call is made after: the server's client and the updater's alike.
TEST_F(CurlHttpClientTest, EndedCallsEndWhileWaitingAndNoneIsMadeAfter) {
    CurlUpdateTransport updater;
    struct Case {
        const char* name;
        std::function<void(const std::string& url)> call;
        std::function<void()> end;
    };
    // The updater's limit is one hour, so within the 20 seconds allowed below only endCalls() can
    // end its call.
    const Case cases[] = {
        {"the server's client", [this](const std::string& to) { client.post(to, {}, "{}", std::nullopt); },
         [this] { client.endCalls(); }},
        {"the updater", [&updater](const std::string& to) { updater.get(to, 1h); }, [&updater] { updater.endCalls(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SilentServer silent;
        ASSERT_NE(silent.origin, "");
        auto call = std::async(std::launch::async, [&] { c.call(silent.origin + "/x"); });
        // Waits for the call to reach the server, so that end() meets a call in progress and not
        // one yet to begin.
        EXPECT_TRUE(silent.takeCall()) << "the call never reached the server";
        c.end();
        const bool ended = call.wait_for(20s) == std::future_status::ready;
        // Hanging up comes before the assertion because a future from std::async blocks in its
        // destructor until the task is done: a call still waiting would hang the test instead of
        // failing it.
        silent.hangUp();
        ASSERT_TRUE(ended) << "the call went on waiting";
        EXPECT_THROW(call.get(), NetworkError);
        // The fixture's server is up and would answer /echo, so an error here comes from the ended
        // calls and not from the network.
        EXPECT_THROW(c.call(url("/echo")), NetworkError);
    }
}

}  // namespace
}  // namespace qv
