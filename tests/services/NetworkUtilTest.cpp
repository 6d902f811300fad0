/*
 * Tests how the server address is split into host and port, and that being online means the
 * configured server accepts a connection, unless an installed probe answers instead.
 */
#include "services/clients/NetworkUtil.h"
#include "services/clients/ServerEndpoint.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {
namespace {

// A listening loopback socket on a free port, closed at the end of the test.
class LoopbackListener {
public:
    LoopbackListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // The zeroed address leaves the port at 0, which asks the system for a free one.
        // getsockname must come after bind to learn which was given.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Makes a second close do nothing: the test closes early and the destructor closes again,
        // by when the number could belong to another descriptor.
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

TEST(NetworkUtilTest, ReadsHostAndPortOfTheServerAddress) {
    using HP = NetworkUtil::HostPort;
    // A path is dropped, and a missing port comes from the scheme: 443 for https, 80 for http.
    EXPECT_EQ(NetworkUtil::hostPortOf("http://127.0.0.1:8765"), (HP{"127.0.0.1", 8765}));
    EXPECT_EQ(NetworkUtil::hostPortOf("https://api.example.com/base"), (HP{"api.example.com", 443}));
    EXPECT_EQ(NetworkUtil::hostPortOf("http://api.example.com"), (HP{"api.example.com", 80}));
    EXPECT_FALSE(NetworkUtil::hostPortOf("not a url"));
    EXPECT_FALSE(NetworkUtil::hostPortOf(""));
}

TEST(NetworkUtilTest, OnlineOnlyWhileTheConfiguredServerAcceptsConnections) {
    // The address is shared by the whole process, so it is put back at the end.
    const std::string previous = ServerEndpoint::baseUrl();
    LoopbackListener server;
    ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(server.port()));
    // No accept is needed: the system completes the connection into the listen queue.
    EXPECT_TRUE(NetworkUtil::hasInternet());
    server.close();
    EXPECT_FALSE(NetworkUtil::hasInternet());
    ServerEndpoint::setBaseUrl("nonsense");
    EXPECT_FALSE(NetworkUtil::hasInternet());
    ServerEndpoint::setBaseUrl(previous);
}

TEST(NetworkUtilTest, AnInstalledProbeAnswersInstead) {
    NetworkUtil::install([] { return false; });
    EXPECT_FALSE(NetworkUtil::hasInternet());
    NetworkUtil::install([] { return true; });
    EXPECT_TRUE(NetworkUtil::hasInternet());
    // The probe would outlast this test, so an empty one takes its place.
    NetworkUtil::install({});
}

}  // namespace
}  // namespace qv
