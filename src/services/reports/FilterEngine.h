#pragma once

#include "base/Json.h"
#include "services/reports/FilterState.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The advanced filter applied to report rows in memory. A row passes when its "status" is one of
// the chosen statuses (only when statuses are offered and some are chosen), its "paymentType" one
// of the chosen payment types (likewise) and it passes every condition; there is no OR.
//
// Conditions by type: "text" compares lower-cased texts ("Equals", "Contains"; a missing value is
// the empty text). "number" reads the row's value and the condition's as numbers (an unreadable
// condition value filters nothing; a row without a number is dropped by a one-operand condition
// that has a number and kept by a range); "Range" takes two bounds, both included, an empty bound
// setting no limit. "date" drops rows without a date; "Equals" compares local calendar days, the
// others instants, and a range compares with its start and end; an unreadable date text drops
// every row. Money fields hold paise and are compared as they are.
// Whether the dialog offered a choice of statuses and of payment types.
struct FilterChoicesOffered {
    bool status = false;
    bool payment = false;
};

class FilterEngine {
public:
    using Offered = FilterChoicesOffered;

    static bool passes(const Json& row, const FilterState& state, Offered offered = {});
    // The passing rows, in their order.
    static std::vector<Json> apply(const std::vector<Json>& rows, const FilterState& state, Offered offered = {});
    // The distinct texts the rows hold under `key`, sorted by character codes; nothing when no
    // row holds one.
    static std::optional<std::vector<std::string>> distinctStrings(const std::vector<Json>& rows, const std::string& key);
};

}  // namespace qv
