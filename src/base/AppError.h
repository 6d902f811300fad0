#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// A refusal or failure whose message is the English text shown to the user, unchanged.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qv
