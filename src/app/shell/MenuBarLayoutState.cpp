/*
 * Decides which company and which financial year are selected by trying candidates in a fixed
 * order, and turns year maps into text and stored values. Both choosers return an index into the
 * list they were given, so the result holds only while that list is unchanged. Fields of a year
 * map are read through one tolerant helper, except the dates, which must be integers to count. No
 * state is kept here between calls.
 */
#include "app/shell/MenuBarLayoutState.h"

#include "services/settings/StorageService.h"

namespace qv {

namespace {
// A missing or null field reads as empty text. A string is returned without quotes, while another
// type is given as its JSON text, so a numeric id 7 becomes "7" and can be compared with a text
// id.
std::string menuStateText(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string storedCompanyId(const std::optional<std::string>& storedCurrent) {
    if (!storedCurrent || storedCurrent->empty()) return {};
    try {
        const Json parsed = Json::parse(*storedCurrent);
        return parsed.is_object() ? Company::fromJson(parsed).companyId : std::string();
    } catch (const std::exception&) {
        // Unreadable text counts as no stored company, so the caller falls through to the first
        // one in the list.
        return {};
    }
}
}  // namespace

int MenuBarLayoutState::chooseCompany(const std::vector<Company>& companies, const std::string& selectedId,
                                      const std::string& receivedId, const std::optional<std::string>& storedCurrent) {
    if (companies.empty()) return -1;
    // The id is settled before the list is searched, so a later source is used only when the
    // earlier ones are empty. With companies c1 and c2, a selected id c9 and a received id c2, c9
    // is searched for, is not found, and index 0 is returned.
    std::string wanted = selectedId;
    if (wanted.empty()) wanted = receivedId;
    if (wanted.empty()) wanted = storedCompanyId(storedCurrent);
    for (std::size_t i = 0; i < companies.size(); ++i) {
        if (!wanted.empty() && companies[i].companyId == wanted) return static_cast<int>(i);
    }
    return 0;
}

int MenuBarLayoutState::chooseYear(const std::vector<Json>& years, std::int64_t nowMs, const std::string& keptId) {
    for (std::size_t i = 0; i < years.size() && !keptId.empty(); ++i) {
        if (yearId(years[i]) == keptId) return static_cast<int>(i);
    }
    // The next year opens before it begins, so the newest open year is not always today's.
    for (std::size_t i = 0; i < years.size(); ++i) {
        const auto start = years[i].find("start_date");
        const auto end = years[i].find("end_date");
        // A year without integer dates is only passed over in this search; the status search below
        // can still pick it.
        if (start == years[i].end() || end == years[i].end() || !start->is_number_integer() || !end->is_number_integer())
            continue;
        // Both ends are inclusive: a year from 100 to 200 holds 200 but not 201. When years
        // overlap, the earlier entry in the list wins.
        if (start->get<std::int64_t>() <= nowMs && nowMs <= end->get<std::int64_t>()) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < years.size(); ++i) {
        if (menuStateText(years[i], "status") == "OPEN") return static_cast<int>(i);
    }
    return years.empty() ? -1 : 0;
}

QString MenuBarLayoutState::yearEntryText(const Json& year) {
    QString text = QString::fromStdString(menuStateText(year, "fy_label"));
    const std::string status = menuStateText(year, "status");
    if (!status.empty()) text += QStringLiteral(" - ") + QString::fromStdString(status);
    return text;
}

std::string MenuBarLayoutState::yearId(const Json& year) { return menuStateText(year, "fy_id"); }

void MenuBarLayoutState::storeSelectedYear(const Json* year) {
    if (year == nullptr) {
        StorageService::remove("selectedFyId");
        StorageService::remove("selectedFY");
        return;
    }
    StorageService::addKey("selectedFyId", yearId(*year));
    StorageService::addKey("selectedFY", year->dump());
}

}  // namespace qv
