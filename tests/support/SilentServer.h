#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace qv::test {

// A loopback server that takes connections and never answers: a call to it waits until it is
// ended, the connection is hung up, or the server goes (which resets the calls it never took).
class SilentServer {
public:
    SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket_, 4) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no silent server";
        }
        base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        url = base + "/x";
    }
    ~SilentServer() {
        hangUp();
        ::close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // Waits for the call to connect.
    void accept() { connection_ = ::accept(socket_, nullptr, nullptr); }
    // Closes the connection, so that a call still waiting ends now rather than at its stall limit.
    void hangUp() {
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
    }

    std::string base;  // what a client's base address is set to
    std::string url;   // a path on it

private:
    int socket_;
    int connection_ = -1;
};

}  // namespace qv::test
