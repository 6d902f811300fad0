#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// A refused request: the HTTP status to answer and the English text sent as the reply's "error".
class ServerError : public std::runtime_error {
public:
    ServerError(int status, const std::string& message, int retryAfterSeconds = 0)
        : std::runtime_error(message), status_(status), retryAfterSeconds_(retryAfterSeconds) {}
    // What a caller refused only because the server is busy is told.
    static constexpr const char* kBusyText = "The server is busy. Try again shortly.";
    // A refusal only because the server is busy: 503, worth asking again after `retryAfterSeconds`.
    static ServerError busy(int retryAfterSeconds) { return ServerError(503, kBusyText, retryAfterSeconds); }

    int status() const { return status_; }
    // For a refusal only because the server is busy: how many seconds on it is worth asking
    // again (the reply's Retry-After); 0 otherwise.
    int retryAfterSeconds() const { return retryAfterSeconds_; }

private:
    int status_;
    int retryAfterSeconds_;
};

}  // namespace qv
