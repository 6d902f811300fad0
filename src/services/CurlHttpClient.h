#pragma once

#include "services/HttpClient.h"

namespace qv {

// The HTTP client over libcurl: a fresh easy handle per call, gzip accepted and undone, the reply
// text decoded to UTF-8 by the charset its Content-Type names.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override;
};

}  // namespace qv
