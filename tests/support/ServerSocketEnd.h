#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qv::test {

// The port a socket is bound to, or its peer's.
inline std::optional<int> socketPort(int fd, bool peer) {
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size)
                         : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (got != 0 || address.sin_family != AF_INET) return std::nullopt;
    return ntohs(address.sin_port);
}

// The server's end of the connection `clientFd` made to `serverPort`, for a server running in
// this process: its sockets are among this process's descriptors.
inline std::optional<int> serverSocketEnd(int serverPort, int clientFd) {
    const auto clientPort = socketPort(clientFd, false);
    if (!clientPort) return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        if (fd != clientFd && socketPort(fd, false) == serverPort && socketPort(fd, true) == clientPort) return fd;
    }
    return std::nullopt;
}

}  // namespace qv::test
