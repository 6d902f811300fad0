#include "server/GuardedHttpServer.h"

#include "server/DeadlineStream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace qv {

namespace {

// The stream of the request this thread serves, for headersRead().
thread_local DeadlineStream* currentStream = nullptr;

// The accept loop hands each connection on at once: it runs the handing-on itself, and the
// gate decides what waits and what is served.
class HandOn : public httplib::TaskQueue {
public:
    explicit HandOn(ConnectionGate& gate) : gate_(gate) {}
    void enqueue(std::function<void()> work) override { work(); }
    void shutdown() override { gate_.stop(); }

private:
    ConnectionGate& gate_;
};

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

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits)
    : limits_(limits), gate_(limits, [this](socket_t sock, std::string received) {
          return serve(sock, std::move(received));
      }) {
    new_task_queue = [this] { return new HandOn(gate_); };
}

GuardedHttpServer::~GuardedHttpServer() { gate_.stop(); }

void GuardedHttpServer::headersRead() {
    if (currentStream) currentStream->setDeadline(DeadlineStream::Clock::now() + limits_.requestTimeout);
}

void GuardedHttpServer::widenBacklog() {
    // Listening again on a listening socket only changes its queue.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, limits_.listenBacklog);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    gate_.admit(sock);
    return true;
}

std::optional<std::string> GuardedHttpServer::serve(socket_t sock, std::string received) {
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    DeadlineStream stream(sock, limits_.ioTimeout, stopping);
    stream.prefill(std::move(received));
    stream.setDeadline(DeadlineStream::Clock::now() + limits_.headerTimeout);
    currentStream = &stream;
    bool closed = false;
    const bool served = process_request(stream, stopping(), closed, nullptr);
    currentStream = nullptr;
    if (!served || closed || stopping()) {
        closeGently(sock);
        return std::nullopt;
    }
    return stream.leftover();
}

}  // namespace qv
