#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

// One condition of the advanced filter on a field of a report's rows. `value` is null, a text (a
// typed value, or a date as ISO-8601 text), an array of two texts (the bounds of a number range)
// or a date range {"start": ms, "end": ms}.
struct AdvancedFilter {
    std::string field;
    std::string type;       // "text", "number" or "date"
    std::string condition;  // "Equals", "Contains", ">", "<", ">=", "<=", "Range"
    Json value;

    // {"field", "type", "condition", "value"}.
    Json toMap() const;
    // Missing texts read as "null"; a value that is not a {start, end} map is taken as it is.
    static AdvancedFilter fromMap(const Json& map);

    bool operator==(const AdvancedFilter&) const = default;
};

}  // namespace qv
