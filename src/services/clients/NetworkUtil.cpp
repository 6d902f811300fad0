/*
 * Decides whether the server can be reached by opening a TCP connection and closing it again
 * without sending anything. An installed probe answers instead when there is one; otherwise the
 * configured address is split into host and port, the host is resolved, and its addresses are
 * tried in turn until one connects. The probe is shared by the whole process and guarded by a
 * mutex. Sockets and the address list have owners that release them on early returns too.
 */
#include "services/clients/NetworkUtil.h"

#include "base/AppLogger.h"
#include "services/clients/ServerEndpoint.h"

#include <QUrl>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace qv {

namespace {

constexpr const char* kNetworkUtilCaller = "NetworkUtil";

std::mutex probeMutex;
NetworkUtil::Probe installedProbe;

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

class SocketGuard {
public:
    explicit SocketGuard(int fd) : fd_(fd) {}
    ~SocketGuard() {
        // A failed socket() leaves -1 here, which is no descriptor to close.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and by then it could belong to another open file.
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A non-blocking connect bounded by `timeout`, so an address that swallows packets cannot hold the
// caller longer than the limit.
bool connectsWithin(const addrinfo& address, std::chrono::milliseconds timeout) {
    SocketGuard socket(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address.ai_protocol));
    if (socket.fd() < 0) return false;
    if (::connect(socket.fd(), address.ai_addr, address.ai_addrlen) == 0) return true;
    // EINPROGRESS means the attempt goes on in the background; any other error, such as a refusal,
    // is final for this address.
    if (errno != EINPROGRESS) return false;
    pollfd waiting{socket.fd(), POLLOUT, 0};
    // poll gives 1 when the socket has something to report, 0 when the time runs out and -1 on an
    // error.
    if (::poll(&waiting, 1, int(timeout.count())) != 1) return false;
    int error = 0;
    socklen_t length = sizeof(error);
    // A writable socket only shows that the attempt has ended. SO_ERROR tells how: 0 for an open
    // connection, otherwise the error that connect would have given.
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
}

}  // namespace

bool NetworkUtil::hasInternet() {
    Probe probe;
    {
        std::lock_guard lock(probeMutex);
        // The probe is copied so that it runs without the lock; otherwise a probe that calls
        // install would deadlock.
        probe = installedProbe;
    }
    if (probe) return probe();
    const std::optional<HostPort> target = hostPortOf(ServerEndpoint::baseUrl());
    if (!target) {
        AppLogger::w("Server address has no host: " + ServerEndpoint::baseUrl(), kNetworkUtilCaller);
        return false;
    }
    return canConnect(*target, kTimeout);
}

void NetworkUtil::install(Probe probe) {
    std::lock_guard lock(probeMutex);
    installedProbe = std::move(probe);
}

bool NetworkUtil::canConnect(const HostPort& target, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are wanted, since the server may listen on only one of them.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(target.port);
    if (::getaddrinfo(target.host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) return false;
    std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(found);
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next)
        if (connectsWithin(*address, timeout)) return true;
    return false;
}

std::optional<NetworkUtil::HostPort> NetworkUtil::hostPortOf(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return std::nullopt;
    // An https address without a port gives 443 and any other scheme 80; a written port such as
    // 8765 wins over both.
    const int defaultPort = parsed.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return HostPort{parsed.host().toStdString(), parsed.port(defaultPort)};
}

}  // namespace qv
