/*
 * Converts one filter condition to a Json map and back, filling in whatever the map lacks.
 */
#include "services/reports/AdvancedFilter.h"

namespace qv {

namespace {

std::string textOf(const Json& map, const char* key) {
    if (!map.contains(key) || map.at(key).is_null()) return "null";
    const Json& value = map.at(key);
    // A value that is not text is kept as its JSON text, so the number 5 reads as "5".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

Json AdvancedFilter::toMap() const {
    return {{"field", field}, {"type", type}, {"condition", condition}, {"value", value}};
}

AdvancedFilter AdvancedFilter::fromMap(const Json& map) {
    AdvancedFilter filter{textOf(map, "field"), textOf(map, "type"), textOf(map, "condition"), nullptr};
    if (map.contains("value")) filter.value = map.at("value");
    return filter;
}

}  // namespace qv
