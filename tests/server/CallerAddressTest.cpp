#include "server/CallerAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qv::test {
namespace {

// `text` as a socket names its peer.
sockaddr_storage peer(const std::string& text) {
    sockaddr_storage address{};
    if (text.find(':') == std::string::npos) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &v4->sin_addr), 1) << text;
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr), 1) << text;
    }
    return address;
}

// Every address of one IPv6 /64 was counted apart: one home line was an unbounded supply of
// addresses for the sign-up bound and the room's tally. Each caller counts as its /64, an IPv4
// caller as its address whether it reaches an IPv4 socket or one listening on both.
TEST(CallerAddressTest, AnIPv6CallerCountsAsItsSlash64AndAnIPv4OneAsItsAddress) {
    struct Case {
        const char* peer;
        const char* counted;
    };
    const Case cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"127.0.14.1", "127.0.14.1"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"::ffff:127.0.14.2", "127.0.14.2"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:a1b2:c3d4:e5f6:789", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"fe80::1", "fe80::/64"},
        {"::1", "::/64"},
    };
    for (const Case& c : cases) EXPECT_EQ(CallerAddress::of(peer(c.peer)), c.counted) << c.peer;
    sockaddr_storage none{};
    none.ss_family = AF_UNIX;
    EXPECT_EQ(CallerAddress::of(none), "");
}

}  // namespace
}  // namespace qv::test
