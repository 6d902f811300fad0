#include "server/GuardedHttpServer.h"

#include "server/DeadlineStream.h"

#include <sys/socket.h>

#include <string>

namespace qv {

namespace {

// The stream of the request this thread serves, for awaitBody(), and what it found.
struct Serving {
    DeadlineStream* stream = nullptr;
    std::size_t wholeSize = 0;
};
thread_local Serving* current = nullptr;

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

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits)
    : limits_(limits), gate_(limits, [this](socket_t sock, std::string received) {
          return serve(sock, std::move(received));
      }) {
    new_task_queue = [this] { return new HandOn(gate_); };
}

GuardedHttpServer::~GuardedHttpServer() { gate_.stop(); }

bool GuardedHttpServer::awaitBody(std::size_t declaredLength) {
    if (!current) return false;
    const std::string request = ConnectionGate::withoutExpect(current->stream->received());
    const std::size_t headers = request.find("\r\n\r\n") + 4;
    // Judged by the length the request was admitted with, so that a request whose body is here
    // is never sent back.
    if (request.size() >= headers + declaredLength) return false;
    current->wholeSize = headers + declaredLength;
    current->stream->mute();
    return true;
}

void GuardedHttpServer::widenBacklog() {
    // Listening again on a listening socket only changes its queue.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, limits_.listenBacklog);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    gate_.admit(sock);
    return true;
}

ConnectionGate::Served GuardedHttpServer::serve(socket_t sock, std::string received) {
    using Next = ConnectionGate::Served::Next;
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    const bool whole = ConnectionGate::wholeRequest(received);
    DeadlineStream stream(sock, limits_.ioTimeout, stopping);
    stream.prefill(std::move(received));
    stream.setDeadline(DeadlineStream::Clock::now() + limits_.requestTimeout);
    Serving serving{&stream};
    current = &serving;
    bool closed = false;
    const bool served = process_request(stream, stopping(), closed, nullptr);
    current = nullptr;
    if (served && stream.muted() && !stopping()) {
        return {Next::AwaitBody, ConnectionGate::withoutExpect(stream.received()), serving.wholeSize};
    }
    // A request answered before its body came leaves the rest of the body on the way.
    if (!served || closed || !whole || stopping()) return {Next::Close, {}, 0};
    return {Next::KeepAlive, stream.leftover(), 0};
}

}  // namespace qv
