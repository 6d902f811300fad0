#pragma once

#include "domain/Invoice.h"

#include <optional>
#include <string>

namespace qv {

// What a document editor action ended with, for the screen to show: at most one message (red for
// an error or refusal, green for a success) and where the editor goes next.
struct EditorOutcome {
    enum class Next {
        Stay,        // the editor stays as it is
        OpenSaved,   // a fresh editor in edit mode on `savedInvoice`
        BackToList,  // the list of the same company and document type
    };

    std::string error{};    // red snack bar; empty when none
    std::string success{};  // green snack bar; empty when none
    Next next = Next::Stay;
    std::optional<Invoice> savedInvoice{};
    // True when the action did its work (a cancelled question or a refusal is not done).
    bool done = false;

    static EditorOutcome refused(std::string message) {
        EditorOutcome o;
        o.error = std::move(message);
        return o;
    }
    // Stopped without a message: a question answered "no", a second press while busy.
    static EditorOutcome silent() { return {}; }
};

}  // namespace qv
