#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Where a company's pull stands: the last change received, in the feed's order of server stamp,
// then table name, then row id. Rows of different tables may share a stamp and a key, so a
// cursor of stamp and key alone skipped rows at a page boundary.
struct PullCursor {
    std::int64_t lastPulledAt = 0;
    // None after a snapshot: every row up to `lastPulledAt` is here.
    std::optional<std::string> lastRowId;
    // None in a cursor stored before the table was kept; the pull then asks again for every
    // change of its stamp, which is applied by version and so does no harm.
    std::optional<std::string> lastTableName;

    // Moves the cursor to the last of these change records in the feed's order, when that lies
    // beyond it.
    void advanceOver(const Json& changes);

    bool operator==(const PullCursor&) const = default;
};

}  // namespace qv
