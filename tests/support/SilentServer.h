#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace qv::test {

// A server on loopback that takes calls and never answers them: each call stays connected,
// waiting, until the server hangs up or goes.
class SilentServer {
public:
    SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socket_, 16) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            origin = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        }
    }
    ~SilentServer() {
        hangUp();
        ::close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // Waits up to `within` for one more call: a connection that sends its request. One that
    // closes without a word (a check that the server can be reached) is let go.
    bool takeCall(std::chrono::milliseconds within = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (true) {
            if (!readable(socket_, until)) return false;
            const int connection = ::accept(socket_, nullptr, nullptr);
            if (connection < 0) continue;
            char first = 0;
            if (readable(connection, until) && ::recv(connection, &first, 1, MSG_PEEK) == 1) {
                calls_.push_back(connection);
                return true;
            }
            ::close(connection);
        }
    }

    // Closes the calls' connections, so that a call still waiting ends now rather than at its
    // stall limit.
    void hangUp() {
        for (const int connection : calls_) ::close(connection);
        calls_.clear();
    }

    // "http://127.0.0.1:<port>"; empty when the server could not listen.
    std::string origin;

private:
    static bool readable(int fd, std::chrono::steady_clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wanted{.fd = fd, .events = POLLIN, .revents = 0};
        return ::poll(&wanted, 1, static_cast<int>(left.count())) == 1;
    }

    int socket_;
    std::vector<int> calls_;
};

}  // namespace qv::test
