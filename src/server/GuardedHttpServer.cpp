#include "server/GuardedHttpServer.h"

#include "server/ConnectionThreads.h"
#include "server/DeadlineStream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace qv {

namespace {

// The stream of the request this thread serves, for headersRead().
thread_local DeadlineStream* currentStream = nullptr;

const std::string kBusyBody = R"({"error":"The server is busy. Try again shortly."})";

// A connection over the limit gets its answer without a thread or a read.
void answerBusy(socket_t sock) {
    const std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                              "Content-Length: " + std::to_string(kBusyBody.size()) + "\r\nConnection: close\r\n\r\n" +
                              kBusyBody;
    (void)::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Reads what the caller still sends, briefly and up to a bound, before closing: closing with
// unread bytes resets the connection, and the caller might lose the answer it was sent.
void closeGently(socket_t sock) {
    ::shutdown(sock, SHUT_WR);
    DeadlineStream drain(sock, std::chrono::milliseconds(200), [] { return false; });
    drain.setDeadline(DeadlineStream::Clock::now() + std::chrono::milliseconds(500));
    char sink[4096];
    for (std::size_t total = 0; total < (1u << 20);) {
        const ssize_t got = drain.read(sink, sizeof(sink));
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    ::close(sock);
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
    new_task_queue = [] { return new ConnectionThreads(); };
}

void GuardedHttpServer::headersRead() {
    if (currentStream) currentStream->setDeadline(DeadlineStream::Clock::now() + limits_.requestTimeout);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    if (connections_.fetch_add(1) >= limits_.maxConnections) {
        answerBusy(sock);
        closeGently(sock);
    } else {
        serve(sock);
    }
    connections_.fetch_sub(1);
    return true;
}

void GuardedHttpServer::serve(socket_t sock) {
    DeadlineStream stream(sock, limits_.ioTimeout, [this] { return svr_sock_ == INVALID_SOCKET; });
    currentStream = &stream;
    for (std::size_t served = 0; served < keep_alive_max_count_; ++served) {
        stream.setDeadline(DeadlineStream::Clock::now() + limits_.idleTimeout);
        if (!stream.waitForData(limits_.idleTimeout)) break;
        stream.setDeadline(DeadlineStream::Clock::now() + limits_.headerTimeout);
        bool closed = false;
        const bool last = served + 1 == keep_alive_max_count_ || svr_sock_ == INVALID_SOCKET;
        if (!process_request(stream, last, closed, nullptr) || closed) break;
    }
    currentStream = nullptr;
    closeGently(sock);
}

}  // namespace qv
