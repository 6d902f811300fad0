#pragma once

#include "services/documents/EditorOutcome.h"

#include <functional>
#include <optional>
#include <string>

namespace qv {

// How a document action (save, post) ended, and the number the server issued on the way (kept
// by the editor even when the action failed afterwards).
struct DocumentActionResult {
    EditorOutcome outcome{};
    std::optional<std::string> issuedNumber{};
};

// A yes/no question put to the user (title, message); true for yes. Called on the thread that runs
// the action.
using ConfirmQuestion = std::function<bool(const std::string& title, const std::string& message)>;

}  // namespace qv
