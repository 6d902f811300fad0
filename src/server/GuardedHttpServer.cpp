#include "server/GuardedHttpServer.h"

#include "server/BodyCost.h"
#include "server/DeadlineStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace qv {

namespace {

// The stream of the request this thread serves, for roomForBody() and awaitBody(), and what
// they found.
struct Serving {
    DeadlineStream* stream = nullptr;
    std::size_t wholeSize = 0;
    BodyRoom::Hold body;
};
thread_local Serving* current = nullptr;

// What a request admitted with `declaredLength` holds once whole, as the gate waits for it
// (without its Expect header), and whether it holds that already. Judged by the length the request
// was admitted with, so that a request whose body is here is never sent back.
struct BodyNeed {
    std::size_t wholeSize;
    bool here;
};
BodyNeed bodyNeed(const std::string& received, std::size_t declaredLength) {
    const std::size_t headerEnd = received.find("\r\n\r\n") + 4;
    const std::size_t headers = ConnectionGate::withoutExpect(received.substr(0, headerEnd)).size();
    return {headers + declaredLength, received.size() - headerEnd >= declaredLength};
}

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
    : limits_(limits), gate_(limits, [this](socket_t sock, std::string received, BodyRoom::Hold body) {
          return serve(sock, std::move(received), std::move(body));
      }) {
    new_task_queue = [this] {
        listened_ = true;
        return new HandOn(gate_);
    };
    // One server a port. The library's own options let a second server listen on a port already
    // served, and the system then shares the connections between the two and their databases.
    // Only the address is reused: a server stopped and started again binds at once beside the
    // connections of its last run still waiting out their close.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
}

GuardedHttpServer::~GuardedHttpServer() {
    gate_.stop();
    // The library closes the socket it listened on; one bound and never listened on (its owner
    // failed to start) is closed here, so that the port is free again.
    const socket_t bound = svr_sock_.exchange(INVALID_SOCKET);
    if (!listened_ && bound != INVALID_SOCKET) ::close(bound);
}

bool GuardedHttpServer::roomForBody(std::size_t declaredLength, BodyRoom::Caller caller) {
    if (!current || current->body) return true;
    const BodyNeed need = bodyNeed(current->stream->received(), declaredLength);
    // A body waited for is drawn for whole, with what reading and parsing it holds, before the
    // caller sends it, so that nothing is left to draw once it has come. One that came with its
    // headers is held already; one past what the gate holds unasked is read and parsed still.
    // A hold of nothing still names the caller, whose share a body counts against as it grows.
    std::size_t amount = BodyCost::ofAwaited(need.wholeSize, declaredLength);
    if (need.here) amount = declaredLength > limits_.maxHeldBody ? BodyCost::ofText(declaredLength) : 0;
    current->body = gate_.roomForBody(amount, std::move(caller));
    return static_cast<bool>(current->body);
}

BodyRoom::Hold* GuardedHttpServer::requestRoom() { return current ? &current->body : nullptr; }

bool GuardedHttpServer::awaitBody(std::size_t declaredLength) {
    if (!current) return false;
    const BodyNeed need = bodyNeed(current->stream->received(), declaredLength);
    if (need.here) return false;
    current->wholeSize = need.wholeSize;
    current->stream->mute();
    return true;
}

void GuardedHttpServer::widenBacklog() {
    // Listening again on a listening socket only changes its queue.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, limits_.listenBacklog);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    // A reply goes out as its header and then its body: with the system's coalescing on, the body
    // waited for the caller's delayed acknowledgement of the header, some 40 ms on a kept-alive
    // connection, against a millisecond of work for a one-row push.
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    gate_.admit(sock);
    return true;
}

ConnectionGate::Served GuardedHttpServer::serve(socket_t sock, std::string received, BodyRoom::Hold body) {
    using Next = ConnectionGate::Served::Next;
    const auto stopping = [this] { return this->stopping(); };
    const bool whole = ConnectionGate::wholeRequest(received);
    DeadlineStream stream(sock, limits_.ioTimeout, stopping);
    stream.prefill(std::move(received));
    stream.setDeadline(DeadlineStream::Clock::now() + limits_.requestTimeout);
    Serving serving{&stream, 0, std::move(body)};
    current = &serving;
    bool closed = false;
    const bool served = process_request(stream, stopping(), closed, nullptr);
    current = nullptr;
    if (served && stream.muted() && !stopping()) {
        return {Next::AwaitBody, ConnectionGate::withoutExpect(stream.received()), serving.wholeSize,
                std::move(serving.body)};
    }
    // A request answered before its body came leaves the rest of the body on the way.
    if (!served || closed || !whole || stopping()) return {Next::Close, {}, 0, {}};
    return {Next::KeepAlive, stream.leftover(), 0, {}};
}

}  // namespace qv
