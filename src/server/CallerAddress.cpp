/*
 * Turns a socket address into the text key its caller is counted under, branching on address
 * family and formatting with inet_ntop.
 */
#include "server/CallerAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr std::size_t kNetworkBytes = 8;

std::string ipv4Text(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

}  // namespace

std::string CallerAddress::of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ipv4Text(reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
    if (address.ss_family != AF_INET6) return {};
    const in6_addr& whole = reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr;
    // Tested before the masking below: a mapped address begins with 8 zero bytes, so every IPv4
    // caller would otherwise share the key "::/64".
    if (IN6_IS_ADDR_V4MAPPED(&whole)) {
        in_addr carried{};
        std::memcpy(&carried, whole.s6_addr + 12, sizeof(carried));
        return ipv4Text(carried);
    }
    in6_addr network = whole;
    // Clears bytes 8 to 15, the host half, so hosts ending in ::5 and ::9 of one network yield
    // identical text.
    std::fill(network.s6_addr + kNetworkBytes, network.s6_addr + sizeof(network.s6_addr), 0);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &network, text, sizeof(text));
    return std::string(text) + "/64";
}

}  // namespace qv
