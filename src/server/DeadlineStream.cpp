/*
 * Reads are served from a buffer that prefill has loaded, while writes go to the socket after a
 * poll for room. That poll ends at the nearer of the timeout for one write and the deadline shared
 * by the whole reply, or sooner when the server stops. Once muted, writes report success and send
 * nothing.
 */
#include "server/DeadlineStream.h"

#include "server/CallerAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// Waits are cut into slices so that a stopping server is noticed promptly.
constexpr std::chrono::milliseconds kSlice{100};

// For a family other than IPv4 and IPv6 the text stays empty and the port keeps the value the
// caller gave it.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

}  // namespace

// Until setDeadline is called, the whole reply has one ioTimeout counted from construction.
DeadlineStream::DeadlineStream(socket_t sock, std::chrono::milliseconds ioTimeout,
                               std::function<bool()> stopping)
    : sock_(sock), ioTimeout_(ioTimeout), stopping_(std::move(stopping)), deadline_(Clock::now() + ioTimeout) {}

bool DeadlineStream::wait(short events, std::chrono::milliseconds timeout) const {
    // With a timeout of 5 s and a deadline 2 s away, the wait ends after 2 s.
    const Clock::time_point end = std::min(Clock::now() + timeout, deadline_);
    for (;;) {
        // A stopping server waits for nothing, but what the socket takes at once still goes: a
        // request the stop cuts short is told so.
        const bool stopping = stopping_();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        // The cast drops fractions, so less than a millisecond left counts as time run out.
        if (left.count() <= 0) return false;
        pollfd fd{sock_, events, 0};
        // With 250 ms left the polls last about 100, 100 and 50 ms, and stopping_ is asked again
        // before each one. The slice also keeps the value well inside an int.
        const int ready = ::poll(&fd, 1, stopping ? 0 : static_cast<int>(std::min(left, kSlice).count()));
        // poll also counts a socket in error or hung up as ready; the send that follows then
        // reports the failure.
        if (ready > 0) return true;
        if (stopping || (ready < 0 && errno != EINTR)) return false;
    }
}

bool DeadlineStream::is_readable() const { return begin_ < buffer_.size(); }

bool DeadlineStream::is_writable() const { return wait(POLLOUT, ioTimeout_); }

ssize_t DeadlineStream::read(char* ptr, size_t size) {
    // Past what arrived, the request is not what its headers declared: it ends here.
    if (begin_ == buffer_.size()) return -1;
    const std::size_t n = std::min(size, buffer_.size() - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
    // The full size is returned so that the HTTP layer takes the reply as sent and does not treat
    // the connection as broken.
    if (muted_) return static_cast<ssize_t>(size);
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
        // Without MSG_NOSIGNAL, a peer that has closed its end could raise SIGPIPE and end the
        // process. The count returned may be smaller than size.
        sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

std::string DeadlineStream::peerAddress(socket_t sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return CallerAddress::of(address);
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    // The request's caller is named as every per-address bound counts it.
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    addressOf(address, ip, port);
    // Only the port from addressOf is kept; its address text is replaced.
    ip = CallerAddress::of(address);
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

}  // namespace qv
