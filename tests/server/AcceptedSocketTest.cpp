#include "RawConnection.h"
#include "ServerFixture.h"
#include "support/ServerSocketEnd.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace qv::test {
namespace {

class AcceptedSocketTest : public ServerFixture {};

// A reply went out as its header and then its body, and on a kept-alive connection the body
// waited for the caller's delayed acknowledgement of the header: a one-row push took some 45 ms
// against a millisecond of work. The server's end of a connection sends without coalescing.
TEST_F(AcceptedSocketTest, TheServersEndOfAConnectionSendsWithoutCoalescing) {
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    // Answered and kept alive: the server holds its end while the connection waits for more.
    ASSERT_TRUE(connection.send("GET /quorvane/ifsc/QVBK0000001 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    char buffer[4096];
    ASSERT_GT(::recv(connection.fd(), buffer, sizeof(buffer), 0), 0);
    const auto serverEnd = serverSocketEnd(port(), connection.fd());
    ASSERT_TRUE(serverEnd) << "the server's end of the connection was not found";
    int noDelay = 0;
    socklen_t size = sizeof(noDelay);
    ASSERT_EQ(::getsockopt(*serverEnd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_NE(noDelay, 0);
}

}  // namespace
}  // namespace qv::test
