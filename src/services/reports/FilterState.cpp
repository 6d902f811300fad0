/*
 * Writes the dialog's choices and conditions to one Json map and reads them back, leaving each
 * condition to AdvancedFilter.
 */
#include "services/reports/FilterState.h"

namespace qv {

namespace {

std::vector<std::string> textsOf(const Json& list) {
    std::vector<std::string> texts;
    // An entry that is not text becomes its JSON text: 3 is read as "3".
    for (const Json& item : list) texts.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    return texts;
}

}  // namespace

Json FilterState::toMap() const {
    Json conditions = Json::array();
    for (const AdvancedFilter& filter : advanced) conditions.push_back(filter.toMap());
    return {{"status", status}, {"payment", payment}, {"advanced", conditions}};
}

FilterState FilterState::fromMap(const Json& map) {
    FilterState state;
    if (!map.is_object()) return state;
    if (map.contains("status") && map.at("status").is_array()) state.status = textsOf(map.at("status"));
    if (map.contains("payment") && map.at("payment").is_array()) state.payment = textsOf(map.at("payment"));
    if (map.contains("advanced") && map.at("advanced").is_array()) {
        for (const Json& item : map.at("advanced")) {
            // One entry that is no object discards the conditions already read too, so [condition,
            // 5] leaves none; the statuses and payment types stay.
            if (!item.is_object()) return {state.status, state.payment, {}};
            state.advanced.push_back(AdvancedFilter::fromMap(item));
        }
    }
    return state;
}

}  // namespace qv
