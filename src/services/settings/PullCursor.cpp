/*
 * Moves a pull cursor forward over a batch of changes by keeping the greatest position seen.
 */
#include "services/settings/PullCursor.h"

#include <tuple>

namespace qv {

// The batch may be in any order, and an empty one changes nothing. From (5, "b", "1"), a change at
// (5, "b", "2") moves the cursor while (5, "a", "9") does not.
void PullCursor::advanceOver(const Json& changes) {
    for (const Json& change : changes) {
        const std::int64_t at = change["updated_at"];
        const std::string& table = change["table_name"].get_ref<const std::string&>();
        const std::string& rowId = change["row_id"].get_ref<const std::string&>();
        // A missing table or key sorts before every real one.
        const bool beyond = std::tie(at, table, rowId) >
                            std::make_tuple(lastPulledAt, lastTableName.value_or(std::string()),
                                            lastRowId.value_or(std::string()));
        if (!beyond) continue;
        lastPulledAt = at;
        lastTableName = table;
        lastRowId = rowId;
    }
}

}  // namespace qv
