#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

struct HttpResponse {
    int status = 0;
    // Text in UTF-8, already decoded from the reply's character set and decompressed.
    std::string body;
    std::string contentType{};
    // The reply's header lines as name and value, in the order received.
    std::vector<std::pair<std::string, std::string>> headers{};
};

// One request per call, no kept connection, so calls from several threads never share state.
class HttpClient {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    virtual ~HttpClient() = default;

    // `url` is the full address; headers are sent in order; no timeout means wait without limit.
    // A connection failure (refused, name not resolved, timed out) throws NetworkError carrying the
    // transport's own text; an HTTP status never throws.
    virtual HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                              std::optional<std::chrono::milliseconds> timeout) = 0;
    // A GET of `url`, with the same failures as `post`. Clients that only post (test doubles of
    // the maker's server) keep this default, which fails as a connection failure would.
    virtual HttpResponse get(const std::string& url, const Headers& headers,
                             std::optional<std::chrono::milliseconds> timeout);

    // The libcurl client unless a test installed another.
    static HttpClient& instance();
    // Installs `client` (not owned) for the whole process; nullptr restores the libcurl one.
    static void install(HttpClient* client);
    // As the program ends: ends the libcurl client's calls (see CurlHttpClient::endCalls).
    static void endCalls();
};

}  // namespace qv
