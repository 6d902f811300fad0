#pragma once

#include "base/AppError.h"

#include <chrono>
#include <optional>
#include <string>

namespace qv {

// The server answered with a status other than the one the call expects. The message is the
// caller's failure text (it may hold what the server said); the status tells a screen what to say
// without showing the server's own words.
class ServerStatusError : public AppError {
public:
    ServerStatusError(int status, const std::string& message,
                      std::optional<std::chrono::seconds> retryAfter = std::nullopt)
        : AppError(message), status_(status), retryAfter_(retryAfter) {}

    int status() const { return status_; }
    // When the server asked to be called again (the reply's Retry-After in seconds); none when it
    // did not say.
    std::optional<std::chrono::seconds> retryAfter() const { return retryAfter_; }

private:
    int status_;
    std::optional<std::chrono::seconds> retryAfter_;
};

}  // namespace qv
