#pragma once

#include "domain/ConfigModel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The settings screen's working copies of the company's configuration rows, one list per tab, and
// how each row is edited. Nothing is stored until a tab is saved.
class GeneralSettingsState {
public:
    static constexpr const char* kSaved = "Settings Saved Successfully";
    static constexpr const char* kThemeKey = "ui_theme_color";

    struct Tab {
        const char* label;
        const char* category;
    };
    static const std::vector<Tab>& tabs();

    enum class FieldKind { ColourChoice, Choice, Toggle, Text };
    static FieldKind kindOf(const ConfigModel& row);
    // The drop-down's entries: the colour names for the theme colour, else the row's options split
    // at "," and trimmed, empty pieces dropped.
    static std::vector<std::string> choicesOf(const ConfigModel& row);
    // The stored value, trimmed, when it is one of the entries; nothing selected otherwise.
    static std::optional<std::string> selectedChoice(const ConfigModel& row);
    static bool toggleOn(const ConfigModel& row) { return row.value == "true"; }

    explicit GeneralSettingsState(std::string companyId) : companyId_(std::move(companyId)) {}

    // Reads every tab's rows (blocking; run it on a worker).
    static std::map<std::string, std::vector<ConfigModel>> readAll(const std::string& companyId);
    void setRows(std::map<std::string, std::vector<ConfigModel>> rows) { rows_ = std::move(rows); }
    const std::vector<ConfigModel>& rowsOf(const std::string& category) const;

    // Replaces the working copy of the row with the same config id; false when there is none.
    bool edit(const std::string& category, const std::string& configId, const std::string& value);

    // The rows a save of the category writes: every row that holds a value, changed or not.
    std::vector<ConfigModel> rowsToSave(const std::string& category) const;
    // Writes them through the configuration service (blocking), which stores each, marks the
    // company for sync and applies the new values at once.
    static void save(const std::vector<ConfigModel>& rows, const std::string& companyId);

    const std::string& companyId() const { return companyId_; }

private:
    std::string companyId_;
    std::map<std::string, std::vector<ConfigModel>> rows_;
};

}  // namespace qv
