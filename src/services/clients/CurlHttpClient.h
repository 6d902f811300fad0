#pragma once

#include "services/clients/HttpClient.h"

#include <atomic>
#include <cstddef>

namespace qv {

// The HTTP client over libcurl: a fresh easy handle per call, gzip accepted and undone, the reply
// text decoded to UTF-8 by the charset its Content-Type names. A broken or hostile server cannot
// make it read without end or wait for ever: every reply is bounded in the bytes received, in
// what they inflate to, and in how long it may go without data.
class CurlHttpClient : public HttpClient {
public:
    struct Limits {
        // Bytes of a reply as they arrive (compressed or not).
        std::size_t maxReceivedBytes = std::size_t{64} << 20;
        // Bytes of a reply once inflated: a 1 MB gzip reply once grew to 4 GB in memory.
        std::size_t maxBodyBytes = std::size_t{256} << 20;
        // A reply that sends nothing for this long has stalled.
        std::chrono::seconds stallTimeout{60};
        // The longest any call may take, also one whose caller gives no time limit.
        std::optional<std::chrono::milliseconds> maxCallTime{};
    };

    CurlHttpClient() : CurlHttpClient(Limits{}) {}
    explicit CurlHttpClient(Limits limits);

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override;
    HttpResponse get(const std::string& url, const Headers& headers,
                     std::optional<std::chrono::milliseconds> timeout) override;

    // As the program ends: a call in flight fails within about a second (libcurl looks in on a
    // quiet transfer once a second) and later ones fail unsent, so that no worker keeps the
    // program waiting for a server that does not answer.
    void endCalls() { ended_ = true; }

private:
    // A POST of `postBody`, or a GET without one; the reply decoded.
    HttpResponse perform(const std::string& url, const Headers& headers, const std::string* postBody,
                         std::optional<std::chrono::milliseconds> timeout) const;

    Limits limits_;
    std::atomic<bool> ended_{false};
};

}  // namespace qv
