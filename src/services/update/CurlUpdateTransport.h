#pragma once

#include "services/update/UpdateTransport.h"

namespace qv {

// The updater's GETs over libcurl, a fresh handle per call.
class CurlUpdateTransport : public UpdateTransport {
public:
    CurlUpdateTransport();

    HttpResponse get(const std::string& url, std::chrono::milliseconds timeout) override;
    Download download(const std::string& url, const Sink& sink, const Progress& progress,
                      std::chrono::milliseconds connectTimeout, std::chrono::milliseconds stallTimeout) override;
};

}  // namespace qv
