#pragma once

#include "services/documents/EditorOutcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qv {

// How a document's save ended, and the number the server issued on the way (kept by the editor
// even when the save failed afterwards, as that number is used up).
struct SaveResult {
    EditorOutcome outcome{};
    std::optional<std::string> issuedNumber{};
    // The document date the number was issued for: the server counts each financial year's
    // numbers apart, so the number belongs to the year holding this date.
    std::int64_t issuedFor = 0;
    // The refusal of the document's date, for its date field; empty when none.
    std::string dateError{};

    // The server issued `number` for a document dated `date`.
    void issued(std::string number, std::int64_t date) {
        issuedNumber = std::move(number);
        issuedFor = date;
    }
};

}  // namespace qv
