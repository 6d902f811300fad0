#pragma once

#include "services/clients/HttpClient.h"

namespace qv {

// The HTTP client over libcurl: a fresh easy handle per call, gzip accepted and undone, the reply
// text decoded to UTF-8 by the charset its Content-Type names.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override;
    HttpResponse get(const std::string& url, const Headers& headers,
                     std::optional<std::chrono::milliseconds> timeout) override;

private:
    // A POST of `postBody`, or a GET without one; the reply decoded.
    static HttpResponse perform(const std::string& url, const Headers& headers, const std::string* postBody,
                                std::optional<std::chrono::milliseconds> timeout);
};

}  // namespace qv
