#include "RawConnection.h"
#include "server/DeadlineStream.h"
#include "support/EveryCheckRuns.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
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

// `step` and why it failed.
std::string whyFailed(const std::string& step) { return step + ": " + std::strerror(errno); }

// Binds `fd` to `address`: an address just given to an interface may take a moment to be usable.
bool bindTo(int fd, const sockaddr_storage& address) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), lengthOf(address)) == 0) return true;
        if (errno != EADDRNOTAVAIL) return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

int portOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// How a request's stream names each caller that connects from one of `sources` to `target`, on a
// socket listening on `listenAt` (any port; IPv4 callers taken too where it is IPv6): the HTTP
// layer hands that name to every per-address bound. A step that failed stands in the caller's
// place, saying why; nothing here reports to the test itself, as it also runs in a child process.
std::vector<std::string> callersNamed(const std::string& listenAt, const std::vector<std::string>& sources,
                                      const std::string& target) {
    const sockaddr_storage at = addressOf(listenAt);
    Socket listener(::socket(at.ss_family, SOCK_STREAM, 0));
    int no = 0;
    if (at.ss_family == AF_INET6) ::setsockopt(listener.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof(no));
    if (!bindTo(listener.fd(), at) || ::listen(listener.fd(), 8) != 0) {
        return std::vector<std::string>(sources.size(), whyFailed("listening on " + listenAt));
    }
    std::vector<std::string> named;
    const sockaddr_storage to = addressOf(target, portOf(listener.fd()));
    for (const std::string& source : sources) {
        Socket caller(::socket(to.ss_family, SOCK_STREAM, 0));
        if (!bindTo(caller.fd(), addressOf(source))) {
            named.push_back(whyFailed("binding " + source));
        } else if (::connect(caller.fd(), reinterpret_cast<const sockaddr*>(&to), lengthOf(to)) != 0) {
            named.push_back(whyFailed("connecting from " + source));
        } else {
            Socket accepted(::accept(listener.fd(), nullptr, nullptr));
            DeadlineStream stream(accepted.fd(), 100ms, [] { return false; });
            std::string ip;
            int port = 0;
            stream.get_remote_ip_and_port(ip, port);
            if (port <= 0 || ip != DeadlineStream::peerAddress(accepted.fd())) ip = "no port or two names for " + source;
            named.push_back(ip);
        }
    }
    return named;
}

// The kernel's request to give an interface an IPv6 address (struct in6_ifreq).
struct Ipv6AddressRequest {
    in6_addr address;
    std::uint32_t prefixLength;
    int interfaceIndex;
};

// Brings the loopback interface of this process's network up with `addresses` (/64) on it; what
// failed, or "".
std::string loopbackWith(const std::vector<std::string>& addresses) {
    Socket v4(::socket(AF_INET, SOCK_DGRAM, 0));
    ifreq up{};
    std::strncpy(up.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(v4.fd(), SIOCGIFFLAGS, &up) != 0) return whyFailed("reading lo");
    up.ifr_flags |= IFF_UP;
    if (::ioctl(v4.fd(), SIOCSIFFLAGS, &up) != 0) return whyFailed("raising lo");
    Socket v6(::socket(AF_INET6, SOCK_DGRAM, 0));
    for (const std::string& text : addresses) {
        Ipv6AddressRequest request{};
        ::inet_pton(AF_INET6, text.c_str(), &request.address);
        request.prefixLength = 64;
        request.interfaceIndex = static_cast<int>(::if_nametoindex("lo"));
        if (::ioctl(v6.fd(), SIOCSIFADDR, &request) != 0) return whyFailed("adding " + text);
    }
    return {};
}

// What `work` gave in a network of its own, or why it could not run there.
struct OwnNetwork {
    // This machine lets the test make no network (a container that keeps the right to its host).
    std::string refused;
    std::string failed;
    std::vector<std::string> lines;

    static OwnNetwork failure(const std::string& why) {
        OwnNetwork run;
        run.failed = why;
        return run;
    }
};

// Writes `text` whole to `fd`.
void writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

// The child's side of inOwnNetwork: its report, a first line of "named", "refused" or "failed",
// then the lines.
std::string reportFromOwnNetwork(const std::vector<std::string>& addresses,
                                 const std::function<std::vector<std::string>()>& work) {
    // Without the right to make a network (an unprivileged user, root in some containers), a user
    // namespace of its own gives that right over the network it makes.
    if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        return "refused\n" + whyFailed("making a network");
    }
    if (const std::string problem = loopbackWith(addresses); !problem.empty()) return "failed\n" + problem;
    std::string report = "named\n";
    for (const std::string& line : work()) report += line + "\n";
    return report;
}

// Runs `work` in a child process in a network of its own, whose loopback carries `addresses`.
// A child process, not a thread: a user namespace can be made only by a process of one thread.
OwnNetwork inOwnNetwork(const std::vector<std::string>& addresses, const std::function<std::vector<std::string>()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return OwnNetwork::failure(whyFailed("making a pipe"));
    const pid_t child = ::fork();
    if (child < 0) {
        const std::string why = whyFailed("starting a child process");
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return OwnNetwork::failure(why);
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        writeAll(pipeEnds[1], reportFromOwnNetwork(addresses, work));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return OwnNetwork::failure("the child process ended without a report: " + report);
    }
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) return OwnNetwork::failure("an empty report");
    const std::string kind = lines.front();
    lines.erase(lines.begin());
    OwnNetwork run;
    if (kind == "named") {
        run.lines = lines;
    } else {
        (kind == "refused" ? run.refused : run.failed) = lines.empty() ? kind : lines.front();
    }
    return run;
}

// Whether this kernel has IPv6 at all: one booted without it has no IPv6 callers either.
bool kernelHasIpv6() {
    const int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Every per-address bound (sign-ups, sign-in failures, the room's tally) counts the caller the
// HTTP layer names, and an IPv6 caller counts as its /64: named by its whole address, each address
// of one home line was a caller of its own. IPv4 callers reach a socket listening on both kinds,
// which names them by the IPv4 address they carry; two callers of one /64 reach it through a
// network of the test's own (documentation addresses on its loopback), which even a machine whose
// own interfaces have no IPv6 can make.
TEST(DeadlineStreamTest, TheCallerOfARequestIsNamedAsThePerAddressBoundsCountIt) {
    // A container may have IPv6 switched off: there the server listens on IPv4 alone, and its
    // callers arrive unmapped.
    EXPECT_EQ(callersNamed(machineListensOnIpv6() ? "::" : "0.0.0.0", {"127.0.0.1", "127.0.31.2"}, "127.0.0.1"),
              (std::vector<std::string>{"127.0.0.1", "127.0.31.2"}));
    if (!kernelHasIpv6()) {
        QV_SKIP_OUTSIDE_CI("IPv6 callers of one /64 are tried only where the system has IPv6");
    }
    const std::vector<std::string> own{"2001:db8:1:2::a", "2001:db8:1:2::b", "2001:db8:1:3::c"};
    const OwnNetwork run = inOwnNetwork(own, [&] { return callersNamed(own[0], own, own[0]); });
    if (!run.refused.empty()) {
        QV_SKIP_OUTSIDE_CI("IPv6 callers of one /64 are tried only where a network may be made: " << run.refused);
    }
    ASSERT_EQ(run.failed, "");
    EXPECT_EQ(run.lines, (std::vector<std::string>{"2001:db8:1:2::/64", "2001:db8:1:2::/64", "2001:db8:1:3::/64"}));
}

}  // namespace
}  // namespace qv::test
