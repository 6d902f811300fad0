#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace qv {

// Whether the maker's server can be reached, asked by actions that need it before they start, so
// they refuse at once with their own message instead of waiting for a request to fail. The answer
// is about the configured server (a loopback server counts), not about some public host.
class NetworkUtil {
public:
    using Probe = std::function<bool()>;

    struct HostPort {
        std::string host;
        int port = 0;
        bool operator==(const HostPort&) const = default;
    };

    static constexpr std::chrono::milliseconds kTimeout{3000};

    // True when a connection to the configured server's host and port opens within the time limit.
    // Never raises: an unreachable host, a failed lookup or a bad address is "offline".
    static bool hasInternet();
    // Replaces the check for the whole process (tests); an empty probe restores the real one.
    static void install(Probe probe);

    // Opens and closes one TCP connection to host:port.
    static bool canConnect(const HostPort& target, std::chrono::milliseconds timeout);
    // The host and port of an http(s) address, the scheme's port when none is written; nothing for
    // an address without a host.
    static std::optional<HostPort> hostPortOf(const std::string& url);
};

}  // namespace qv
