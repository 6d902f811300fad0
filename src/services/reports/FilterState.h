#pragma once

#include "base/Json.h"
#include "services/reports/AdvancedFilter.h"

#include <string>
#include <vector>

namespace qv {

// What the advanced filter dialog applied: the chosen statuses and payment types and the
// conditions, in order. Its map form is what a report screen keeps to reopen the dialog as it
// was left.
struct FilterState {
    std::vector<std::string> status;
    std::vector<std::string> payment;
    std::vector<AdvancedFilter> advanced;

    // Every choice and every condition counts, with or without a value.
    int count() const { return int(status.size() + payment.size() + advanced.size()); }
    bool empty() const { return count() == 0; }

    // {"status": [...], "payment": [...], "advanced": [condition maps]}.
    Json toMap() const;
    // Reads as far as the map goes: entries that are missing or not lists are passed over, and a
    // malformed condition list leaves no conditions.
    static FilterState fromMap(const Json& map);

    bool operator==(const FilterState&) const = default;
};

}  // namespace qv
