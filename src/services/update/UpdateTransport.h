#pragma once

#include "services/clients/HttpClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv {

// The two GETs of the updater: the small manifest and the streamed installer. Transport failures
// (refused, timed out, stalled) throw NetworkError; an HTTP status never throws.
class UpdateTransport {
public:
    // Takes each chunk of the body; returning false stops the transfer (a failed write).
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // Bytes received so far and the announced length, when the reply announced one of at least 1.
    using Progress = std::function<void(std::int64_t received, std::optional<std::int64_t> total)>;

    struct Download {
        int status = 0;
        std::optional<std::int64_t> contentLength;
        std::int64_t received = 0;
        // Where the body finally came from, after redirects.
        std::string finalUrl;
    };

    virtual ~UpdateTransport() = default;

    virtual HttpResponse get(const std::string& url, std::chrono::milliseconds timeout) = 0;
    // Redirects are followed over https only; the connection must open within `connectTimeout`, and
    // the transfer fails when no byte arrives for `stallTimeout`.
    virtual Download download(const std::string& url, const Sink& sink, const Progress& progress,
                              std::chrono::milliseconds connectTimeout, std::chrono::milliseconds stallTimeout) = 0;
};

}  // namespace qv
