#pragma once

#include "base/AppError.h"

#include <string>

namespace qv {

// The server could not be reached or did not answer in time; the message is the transport's own
// text. Callers that treat a timed-out call differently ask `timedOut`.
class NetworkError : public AppError {
public:
    explicit NetworkError(const std::string& message, bool timedOut = false)
        : AppError(message), timedOut_(timedOut) {}

    bool timedOut() const { return timedOut_; }

    // What a person is told of such a failure; the transport's own text is for the log.
    static std::string inWords(bool timedOut) {
        return timedOut ? "The server took too long to answer; try again"
                        : "The server could not be reached; check the internet connection";
    }

private:
    bool timedOut_;
};

}  // namespace qv
