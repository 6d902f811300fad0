#include "RawConnection.h"
#include "server/DeadlineStream.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// A socket closed with its holder.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// `text`, an IPv4 or IPv6 address, with `port`.
sockaddr_storage addressOf(const std::string& text, int port = 0) {
    sockaddr_storage address{};
    if (text.find(':') == std::string::npos) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, text.c_str(), &v4->sin_addr);
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr);
    }
    return address;
}

socklen_t lengthOf(const sockaddr_storage& address) {
    return address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// Binds `fd` to `address`: an address just given to an interface may take a moment to be usable.
bool bindTo(int fd, const sockaddr_storage& address) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), lengthOf(address)) == 0) return true;
        if (errno != EADDRNOTAVAIL) return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// A socket listening on `address` (any port), IPv4 callers taken too where it is IPv6.
int listenOn(const std::string& address) {
    const sockaddr_storage at = addressOf(address);
    const int fd = ::socket(at.ss_family, SOCK_STREAM, 0);
    int no = 0;
    if (at.ss_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof(no));
    EXPECT_TRUE(bindTo(fd, at)) << address << ": " << std::strerror(errno);
    EXPECT_EQ(::listen(fd, 8), 0);
    return fd;
}

int portOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// How a request's stream names each caller that connects from one of `sources` to `target` on
// `listener`'s port: the HTTP layer hands that name to every per-address bound.
std::vector<std::string> callersNamed(int listener, const std::vector<std::string>& sources, const std::string& target) {
    std::vector<std::string> named;
    const sockaddr_storage to = addressOf(target, portOf(listener));
    for (const std::string& source : sources) {
        Socket caller(::socket(to.ss_family, SOCK_STREAM, 0));
        EXPECT_TRUE(bindTo(caller.fd(), addressOf(source))) << source << ": " << std::strerror(errno);
        EXPECT_EQ(::connect(caller.fd(), reinterpret_cast<const sockaddr*>(&to), lengthOf(to)), 0)
            << source << ": " << std::strerror(errno);
        Socket accepted(::accept(listener, nullptr, nullptr));
        DeadlineStream stream(accepted.fd(), 100ms, [] { return false; });
        std::string ip;
        int port = 0;
        stream.get_remote_ip_and_port(ip, port);
        EXPECT_GT(port, 0) << source;
        EXPECT_EQ(ip, DeadlineStream::peerAddress(accepted.fd())) << source;
        named.push_back(ip);
    }
    return named;
}

// The kernel's request to give an interface an IPv6 address (struct in6_ifreq).
struct Ipv6AddressRequest {
    in6_addr address;
    std::uint32_t prefixLength;
    int interfaceIndex;
};

// Brings the loopback interface of this thread's network up with `addresses` (/64) on it; what
// failed, or "".
std::string loopbackWith(const std::vector<std::string>& addresses) {
    Socket v4(::socket(AF_INET, SOCK_DGRAM, 0));
    ifreq up{};
    std::strncpy(up.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(v4.fd(), SIOCGIFFLAGS, &up) != 0) return std::string("reading lo: ") + std::strerror(errno);
    up.ifr_flags |= IFF_UP;
    if (::ioctl(v4.fd(), SIOCSIFFLAGS, &up) != 0) return std::string("raising lo: ") + std::strerror(errno);
    Socket v6(::socket(AF_INET6, SOCK_DGRAM, 0));
    for (const std::string& text : addresses) {
        Ipv6AddressRequest request{};
        ::inet_pton(AF_INET6, text.c_str(), &request.address);
        request.prefixLength = 64;
        request.interfaceIndex = static_cast<int>(::if_nametoindex("lo"));
        if (::ioctl(v6.fd(), SIOCSIFADDR, &request) != 0) return "adding " + text + ": " + std::strerror(errno);
    }
    return {};
}

// Every per-address bound (sign-ups, sign-in failures, the room's tally) counts the caller the
// HTTP layer names, and an IPv6 caller counts as its /64: named by its whole address, each address
// of one home line was a caller of its own. Two callers of one /64 reach the server through
// sockets of a network of the test's own (documentation addresses on its loopback), as do IPv4
// callers through a socket listening on both kinds, which name them by the IPv4 address they carry.
TEST(DeadlineStreamTest, TheCallerOfARequestIsNamedAsThePerAddressBoundsCountIt) {
    // A container may have IPv6 switched off: there the server listens on IPv4 alone, its callers
    // arrive unmapped, and no network of the test's own can hold IPv6 addresses either.
    const bool ipv6 = machineListensOnIpv6();
    {
        Socket listener(listenOn(ipv6 ? "::" : "0.0.0.0"));
        EXPECT_EQ(callersNamed(listener.fd(), {"127.0.0.1", "127.0.31.2"}, "127.0.0.1"),
                  (std::vector<std::string>{"127.0.0.1", "127.0.31.2"}));
    }
    if (!ipv6) GTEST_SKIP() << "IPv6 callers of one /64 are tried only where the machine has IPv6";
    // A network of its own takes the system's administrator; a run without that right checks the
    // IPv4 callers only, and says so.
    if (::geteuid() != 0) GTEST_SKIP() << "IPv6 callers of one /64 are tried only with the right to make a network";
    std::vector<std::string> named;
    std::string failed;
    bool unshareRefused = false;
    // The network is this thread's alone: the rest of the test program keeps the system's.
    std::thread own([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            // Root in a container that keeps the right to make networks to its host.
            if (errno == EPERM) unshareRefused = true;
            failed = std::string("making a network: ") + std::strerror(errno);
            return;
        }
        failed = loopbackWith({"2001:db8:1:2::a", "2001:db8:1:2::b", "2001:db8:1:3::c"});
        if (!failed.empty()) return;
        Socket listener(listenOn("2001:db8:1:2::a"));
        named = callersNamed(listener.fd(), {"2001:db8:1:2::a", "2001:db8:1:2::b", "2001:db8:1:3::c"},
                             "2001:db8:1:2::a");
    });
    own.join();
    if (unshareRefused) GTEST_SKIP() << "IPv6 callers of one /64 are tried only where a network may be made: " << failed;
    ASSERT_EQ(failed, "");
    EXPECT_EQ(named, (std::vector<std::string>{"2001:db8:1:2::/64", "2001:db8:1:2::/64", "2001:db8:1:3::/64"}));
}

}  // namespace
}  // namespace qv::test
