#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// A refused request: the HTTP status to answer and the English text sent as the reply's "error".
class ServerError : public std::runtime_error {
public:
    ServerError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace qv
