#pragma once

#include <chrono>

namespace qv {

// How long and how many: the bounds that keep slow or idle callers from holding the server.
struct ConnectionLimits {
    // Connections served at once; each has a thread of its own, so slow callers below this
    // number never hold up the others. Those beyond it are answered 503 at once.
    int maxConnections = 64;
    // From the first byte of a request to the end of its headers, however slowly they trickle in.
    std::chrono::milliseconds headerTimeout{10000};
    // From the end of the headers to the end of the reply: the body and the answer.
    std::chrono::milliseconds requestTimeout{120000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // How long one read or write may wait without any progress.
    std::chrono::milliseconds ioTimeout{5000};
};

}  // namespace qv
