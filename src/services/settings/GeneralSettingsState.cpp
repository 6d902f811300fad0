/*
 * Holds the editable copies of the settings rows and works out how a form shows each one. The
 * categories in tabs() drive the loading: readAll queries a list for each, and setRows puts the
 * result in place. edit then changes copies only, until rowsToSave picks the rows and save passes
 * them to ConfigService. readAll and save are static and touch no working copy, so they can run on
 * a worker while the screen keeps its object.
 */
#include "services/settings/GeneralSettingsState.h"

#include "db/masters/ConfigRepo.h"
#include "domain/Constant.h"
#include "domain/TextUtil.h"
#include "services/settings/ConfigService.h"

#include <algorithm>
#include <sstream>

namespace qv {

const std::vector<GeneralSettingsState::Tab>& GeneralSettingsState::tabs() {
    static const std::vector<Tab> table{
        {"Invoice Settings", "invoice"}, {"Quotation Settings", "quotation"}, {"Order Settings", "order"},
        {"Debit/Credit Note", "note"},   {"Delivery Challan", "dc"},          {"Party Settings", "party"},
        {"Item Settings", "item"},       {"Tax Settings", "tax"},             {"Backup & Restore", "backup"},
        {"UI Settings", "ui"}};
    return table;
}

// A value type other than "dropdown" and "toggle" falls back to a text field. The theme key gets
// the colour choice only when its row is a dropdown.
GeneralSettingsState::FieldKind GeneralSettingsState::kindOf(const ConfigModel& row) {
    if (row.valueType == "dropdown") return row.key == kThemeKey ? FieldKind::ColourChoice : FieldKind::Choice;
    if (row.valueType == "toggle") return FieldKind::Toggle;
    return FieldKind::Text;
}

// Options of "A4, A5,,Letter " give A4, A5 and Letter. A row without options gives an empty list.
std::vector<std::string> GeneralSettingsState::choicesOf(const ConfigModel& row) {
    std::vector<std::string> choices;
    if (kindOf(row) == FieldKind::ColourChoice) {
        for (const auto& [name, colour] : Constant::colorMap()) choices.push_back(name);
        return choices;
    }
    if (!row.options) return choices;
    std::stringstream pieces(*row.options);
    for (std::string piece; std::getline(pieces, piece, ',');)
        if (std::string choice = std::string(TextUtil::trim(piece)); !choice.empty()) choices.push_back(choice);
    return choices;
}

// Only the spaces around the value are forgiven: with the choices A4 and A5, " A4 " selects A4 but
// "a4" selects nothing.
std::optional<std::string> GeneralSettingsState::selectedChoice(const ConfigModel& row) {
    if (!row.value) return std::nullopt;
    const std::string value = std::string(TextUtil::trim(*row.value));
    const std::vector<std::string> choices = choicesOf(row);
    if (std::find(choices.begin(), choices.end(), value) == choices.end()) return std::nullopt;
    return value;
}

std::map<std::string, std::vector<ConfigModel>> GeneralSettingsState::readAll(const std::string& companyId) {
    std::map<std::string, std::vector<ConfigModel>> rows;
    for (const Tab& tab : tabs()) rows[tab.category] = ConfigRepo::getConfigByCategory(tab.category, companyId);
    return rows;
}

// An unknown category gets a shared empty list, so the returned reference is valid either way. For
// a known one it points into rows_ and must not be kept across setRows.
const std::vector<ConfigModel>& GeneralSettingsState::rowsOf(const std::string& category) const {
    static const std::vector<ConfigModel> none;
    const auto found = rows_.find(category);
    return found != rows_.end() ? found->second : none;
}

// Stops at the first row with the id; the value is taken as given, without a check against the
// row's choices.
bool GeneralSettingsState::edit(const std::string& category, const std::string& configId, const std::string& value) {
    const auto list = rows_.find(category);
    if (list == rows_.end()) return false;
    for (ConfigModel& row : list->second) {
        if (row.configId != configId) continue;
        row = row.copy(value);
        return true;
    }
    return false;
}

// save dereferences each value without looking, so leaving out the rows that have none is what
// makes its input valid.
std::vector<ConfigModel> GeneralSettingsState::rowsToSave(const std::string& category) const {
    std::vector<ConfigModel> rows;
    for (const ConfigModel& row : rowsOf(category))
        if (row.value) rows.push_back(row);
    return rows;
}

// Each row is a separate setValue call, not one transaction: if one throws, the rows before it
// stay stored and those after it are not tried.
void GeneralSettingsState::save(const std::vector<ConfigModel>& rows, const std::string& companyId) {
    for (const ConfigModel& row : rows) ConfigService::instance().setValue(row.key, *row.value, companyId);
}

}  // namespace qv
