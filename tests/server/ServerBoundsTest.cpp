#include "ServerFixture.h"
#include "SyncTestHelpers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// A plain TCP connection to the server, for requests no HTTP client would send. Reads wait at
// most two seconds.
class RawConnection {
public:
    // `source`: the loopback address to call from, so that callers can stand apart.
    explicit RawConnection(int port, const char* source = "127.0.0.1") : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof(from));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
    // What the server answered until it closed or went quiet for two seconds.
    std::string answer() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd_, buffer, sizeof(buffer), 0)) > 0;) text.append(buffer, std::size_t(got));
        return text;
    }
    // Whether the server has closed the connection (within two seconds).
    bool closedByServer() {
        char byte;
        const ssize_t got = ::recv(fd_, &byte, 1, 0);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int fd_;
    bool connected_ = false;
};

// `bytes` blanks, gzip-compressed: a small body that inflates to a large one.
std::string gzipBomb(std::size_t bytes) {
    httplib::detail::gzip_compressor compressor;
    std::string out;
    const std::string chunk(1 << 20, ' ');
    for (std::size_t done = 0; done < bytes; done += chunk.size()) {
        const bool last = done + chunk.size() >= bytes;
        compressor.compress(chunk.data(), chunk.size(), last, [&out](const char* data, std::size_t length) {
            out.append(data, length);
            return true;
        });
    }
    return out;
}

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// The body caps count the bytes the server actually reads and what they inflate to, with and
// without a session.
class ServerBoundsTest : public ServerFixture {
protected:
    Reply postGzip(const std::string& path, const std::string& gzipped, const std::string& token = {}) {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(10, 0);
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
    EXPECT_EQ(login.status, 413);
    EXPECT_EQ(login.body.value("error", ""), "The request body is too large");

    // With a session, past the 64 MB any push may hold.
    const Reply push = postGzip("sync/push", gzipBomb(80u << 20), a.token);
    EXPECT_EQ(push.status, 413);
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
        if (!answer.empty()) EXPECT_NE(statusLine(answer).find(c.status), std::string::npos) << statusLine(answer);
    }
}

// Six connections flooding header lines and two hundred trickling theirs, all reconnecting as
// soon as they are cut off, from another address than the ordinary calls made meanwhile: every
// ordinary call is answered. The worst wait is printed, not held to a figure.
TEST_F(ServerBoundsTest, OrdinaryCallsAreAnsweredThroughFloodsAndSlowCallers) {
    constexpr int kFloods = 6;
    constexpr int kSlow = 200;
    constexpr int kCalls = 30;
    constexpr const char* kAttacker = "127.0.0.2";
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
    std::this_thread::sleep_for(500ms);

    int answered = 0;
    std::chrono::steady_clock::duration worst{};
    for (int i = 0; i < kCalls; ++i) {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(10, 0);
        const auto start = std::chrono::steady_clock::now();
        const auto result = client.Get("/quorvane/ifsc/SBIN0000001");
        worst = std::max(worst, std::chrono::steady_clock::now() - start);
        answered += result && result->status != 503;
        std::this_thread::sleep_for(50ms);
    }
    stop = true;
    for (std::thread& attacker : attackers) attacker.join();
    std::cout << "worst wait of " << kCalls << " ordinary calls: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(worst).count() << " ms; flooded "
              << (flooded.load() >> 20) << " MB" << std::endl;
    EXPECT_EQ(answered, kCalls);
}

}  // namespace
}  // namespace qv::test
