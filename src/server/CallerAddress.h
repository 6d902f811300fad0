#pragma once

#include <sys/socket.h>

#include <string>

namespace qv {

// Who a caller is, by where it calls from, for every bound the server keeps per address (the
// room's tally, sign-ups, sign-in failures, waiting connections). An IPv4 address counts whole.
// An IPv6 caller counts by its /64: a line is given at least that network, so every address in it
// is one caller's to take, and counted whole they would give it a bound of its own per address
// without end. An IPv4 address seen through an IPv6 socket (a listener on both) counts as the
// IPv4 address it carries, as it would on an IPv4 socket.
class CallerAddress {
public:
    // The caller's address as counted: "203.0.113.7" or "2001:db8:1:2::/64"; "" for any other kind.
    static std::string of(const sockaddr_storage& address);
};

}  // namespace qv
