#pragma once

#include "services/update/UpdateTransport.h"

#include <atomic>

namespace qv {

// The updater's GETs over libcurl, a fresh handle per call.
class CurlUpdateTransport : public UpdateTransport {
public:
    CurlUpdateTransport();

    HttpResponse get(const std::string& url, std::chrono::milliseconds timeout) override;
    Download download(const std::string& url, const Sink& sink, const Progress& progress,
                      std::chrono::milliseconds connectTimeout, std::chrono::milliseconds stallTimeout) override;

    // As the program ends: a check or download in flight fails within about a second and later
    // ones fail unsent, as CurlHttpClient::endCalls does for the server's calls.
    void endCalls() { ended_ = true; }

private:
    std::atomic<bool> ended_{false};
};

}  // namespace qv
