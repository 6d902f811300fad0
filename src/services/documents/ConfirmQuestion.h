#pragma once

#include <functional>
#include <string>

namespace qv {

// A yes/no question put to the user (title, message); true for yes. Called on the thread that runs
// the action.
using ConfirmQuestion = std::function<bool(const std::string& title, const std::string& message)>;

}  // namespace qv
