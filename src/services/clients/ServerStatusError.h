#pragma once

#include "base/AppError.h"

#include <string>

namespace qv {

// The server answered with a status other than the one the call expects. The message is the
// caller's failure text (it may hold what the server said); the status tells a screen what to say
// without showing the server's own words.
class ServerStatusError : public AppError {
public:
    ServerStatusError(int status, const std::string& message) : AppError(message), status_(status) {}

    int status() const { return status_; }

private:
    int status_;
};

}  // namespace qv
