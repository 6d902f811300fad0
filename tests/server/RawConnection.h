#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::test {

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
    int fd() const { return fd_; }
    bool send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
    // What the server answered until it closed or went quiet for two seconds.
    std::string answer() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd_, buffer, sizeof(buffer), 0)) > 0;) text.append(buffer, std::size_t(got));
        return text;
    }
    // Whether the server has closed the connection (within two seconds).
    bool closedByServer() { return closedByServerWithin(1); }
    // Whether the server closes the connection within `waits` reads of two seconds each: for a
    // caller the server drops by a bound that counts from when it took the request in, which a
    // loaded machine may reach a few seconds late.
    // An answer that comes late (a body given up is answered 408) is read past.
    bool closedByServerWithin(int waits) {
        char buffer[4096];
        for (int wait = 0; wait < waits;) {
            const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
            if (got < 0) ++wait;
        }
        return false;
    }

private:
    int fd_;
    bool connected_ = false;
};

// A connection for a large body: sends and answers may each take a minute on a loaded machine.
inline std::unique_ptr<RawConnection> patientConnection(int port, const std::string& source = "127.0.0.1") {
    auto connection = std::make_unique<RawConnection>(port, source.c_str());
    timeval wait{60, 0};
    ::setsockopt(connection->fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    ::setsockopt(connection->fd(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    return connection;
}

// Whether this machine can listen on IPv6 at all: a container may have it switched off, and there
// a server listens on IPv4 alone and IPv4 callers arrive unmapped.
inline bool machineListensOnIpv6() {
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
    ::close(fd);
    return bound;
}

}  // namespace qv::test
