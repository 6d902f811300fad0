#pragma once

#include "services/documents/EditorOutcome.h"

#include <optional>
#include <string>

namespace qv {

// How a document's save ended, and the number the server issued on the way (kept by the editor
// even when the save failed afterwards, as that number is used up).
struct SaveResult {
    EditorOutcome outcome{};
    std::optional<std::string> issuedNumber{};
    // The refusal of the document's date, for its date field; empty when none.
    std::string dateError{};
};

}  // namespace qv
