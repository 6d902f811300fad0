#pragma once

#include "server/ConnectionGate.h"
#include "server/ConnectionLimits.h"

#include <httplib.h>

#include <optional>
#include <string>

namespace qv {

// The HTTP server with bounds on what a caller may hold: a connection waits without a thread
// until its request has arrived whole (ConnectionGate), a fixed set of workers serves whole
// requests, a deadline covers a request's body and reply, and each read and write has a limit.
// Slow, idle or flooding callers therefore never keep others from being answered: 64 connections
// trickling headers once took every thread and 298 of 299 ordinary calls were answered 503.
class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits);
    ~GuardedHttpServer() override;

    // Called once a request's headers are in (from the pre-routing handler, on the worker's
    // thread): the deadline for the headers gives way to the one for the body and the reply.
    void headersRead();
    // After binding: lets the system queue as many connections as the limits say.
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;
    std::optional<std::string> serve(socket_t sock, std::string received);

    ConnectionLimits limits_;
    ConnectionGate gate_;
};

}  // namespace qv
