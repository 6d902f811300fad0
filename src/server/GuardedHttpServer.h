#pragma once

#include "server/ConnectionLimits.h"

#include <httplib.h>

#include <atomic>

namespace qv {

// The HTTP server with bounds on what a caller may hold: a thread per connection up to a limit
// (beyond it a connection is answered 503 at once), a deadline for a request's headers and
// another for its body and reply, and a limit on each read and write. Eight connections that
// each sent a header byte every two seconds once held every worker and nobody else was answered.
class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits);

    // Called once a request's headers are in (from the pre-routing handler, on the connection's
    // thread): the header deadline gives way to the one for the body and the reply.
    void headersRead();

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(socket_t sock);

    ConnectionLimits limits_;
    std::atomic<int> connections_{0};
};

}  // namespace qv
