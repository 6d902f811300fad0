#include "server/ConnectionGate.h"

#include "support/HeapInUse.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>

namespace qv::test {
namespace {

// One end of a connection handed to the gate as if accepted; the test speaks on the other.
class HandedConnection {
public:
    explicit HandedConnection(ConnectionGate& gate) {
        int ends[2] = {-1, -1};
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        timeval wait{2, 0};
        ::setsockopt(ends[1], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        ::setsockopt(ends[1], SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
        caller_ = ends[1];
        gate.admit(ends[0]);
    }
    ~HandedConnection() { ::close(caller_); }
    HandedConnection(const HandedConnection&) = delete;
    HandedConnection& operator=(const HandedConnection&) = delete;

    bool send(const std::string& text) {
        return ::send(caller_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // What the gate answered until it closed or went quiet for two seconds.
    std::string answer() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(caller_, buffer, sizeof(buffer), 0)) > 0;) text.append(buffer, std::size_t(got));
        return text;
    }

private:
    int caller_ = -1;
};

// A request there is no memory for once ended the whole server: the allocation failure left the
// worker's thread. Its caller is now told to try again, and the gate serves on.
TEST(ConnectionGateTest, ARequestWithoutMemoryIsAnsweredBusyAndTheGateServesOn) {
    std::atomic<int> served{0};
    ConnectionGate gate(ConnectionLimits{}, [&](socket_t sock, std::string, BodyRoom::Hold) -> ConnectionGate::Served {
        if (served++ == 0) throw std::bad_alloc();
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL);
        return {};
    });
    for (const char* status : {"HTTP/1.1 503 Service Unavailable", "HTTP/1.1 200 OK"}) {
        HandedConnection connection(gate);
        ASSERT_TRUE(connection.send("GET /ifsc/QVBK0000001 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        const std::string answer = connection.answer();
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), status) << answer;
        if (answer.find(" 503 ") != std::string::npos) { EXPECT_NE(answer.find("Retry-After: "), std::string::npos); }
    }
    EXPECT_EQ(served.load(), 2);
}

// A body waited for holds what has arrived of it, not what its headers declare: 64 MiB declared
// and 1 MB sent once held 64 MiB at once.
TEST(ConnectionGateTest, AnAwaitedBodyHoldsWhatHasArrived) {
    const std::size_t declared = std::size_t{64} << 20;
    ConnectionGate* self = nullptr;
    ConnectionGate gate(ConnectionLimits{}, [&](socket_t, std::string received, BodyRoom::Hold) {
        ConnectionGate::Served served;
        served.next = ConnectionGate::Served::Next::AwaitBody;
        served.wholeSize = received.size() + declared;
        served.body = self->roomForBody(served.wholeSize, {"account a", true, "127.0.0.1"});
        served.received = std::move(received);
        return served;
    });
    self = &gate;
    const std::size_t before = heapInUse();
    HandedConnection connection(gate);
    ASSERT_TRUE(connection.send("POST /quorvane/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                std::to_string(declared) + "\r\nExpect: 100-continue\r\n\r\n"));
    // Sent once the gate is waiting for it: a send this large returns only once most of it is read.
    ASSERT_TRUE(connection.send(std::string(1'000'000, ' ')));
    const auto grown = static_cast<std::int64_t>(heapInUse()) - static_cast<std::int64_t>(before);
    EXPECT_LT(grown, std::int64_t{16} << 20);
}

}  // namespace
}  // namespace qv::test
