#pragma once

#include "server/ConnectionGate.h"
#include "server/ConnectionLimits.h"

#include <httplib.h>

#include <atomic>
#include <string>

namespace qv {

// The HTTP server with bounds on what a caller may hold: a connection waits without a thread
// until its request has arrived whole, body included (ConnectionGate), a fixed set of workers
// serves whole requests from what has arrived, a deadline covers the reply, and each write has a
// limit.
// Slow, idle or flooding callers therefore never keep others from being answered: 64 connections
// trickling headers once took every thread and 298 of 299 ordinary calls were answered 503.
class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits);
    ~GuardedHttpServer() override;

    // Called once a request's headers are admitted (on the worker's thread, before the caller is
    // told to go on) with the body length they declare and who calls: draws room in the gate for
    // the body and for reading and parsing what it declares (BodyCost), held until the request
    // has been served; false when the bodies already hold too much, or the caller too much of its
    // share. Drawn once per request.
    bool roomForBody(std::size_t declaredLength, BodyRoom::Caller caller);
    // The room drawn for the request this thread serves (roomForBody), which a body that grows
    // past what it declared widens as it is read; none outside serving.
    BodyRoom::Hold* requestRoom();
    // The room request bodies draw on.
    BodyRoom& bodyRoom() { return gate_.bodyRoom(); }
    // Called once a request's headers are admitted (from the pre-routing handler, on the worker's
    // thread) with the body length they declare, after roomForBody: true when the body has not
    // arrived whole, and the connection goes back to the gate to wait for it; the request is then
    // served afresh and whatever the handler answers now is dropped.
    bool awaitBody(std::size_t declaredLength);
    // Whether the server is stopping: a body still being read is then given up.
    bool stopping() const { return svr_sock_ == INVALID_SOCKET; }
    // After binding: lets the system queue as many connections as the limits say.
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;
    ConnectionGate::Served serve(socket_t sock, std::string received, BodyRoom::Hold body);

    ConnectionLimits limits_;
    ConnectionGate gate_;
    // Whether the accept loop has started, after which the library closes the bound socket.
    std::atomic<bool> listened_{false};
};

}  // namespace qv
