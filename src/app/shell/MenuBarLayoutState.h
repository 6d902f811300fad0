#pragma once

#include "base/Json.h"
#include "domain/Company.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the main window decides about companies and years, apart from its widgets.
class MenuBarLayoutState {
public:
    // The company to select: the one already selected (a reload), else the one the window was
    // opened for, else the one stored as current (JSON text, ignored when unreadable); the first
    // company when the id is not among them. -1 for an empty list.
    static int chooseCompany(const std::vector<Company>& companies, const std::string& selectedId,
                             const std::string& receivedId, const std::optional<std::string>& storedCurrent);

    // The year to select: the one with the id `keptId` when listed (the years read again keep the
    // user's choice), else the one holding `nowMs`, else the first open one, else the first (the
    // newest). -1 for no years.
    static int chooseYear(const std::vector<Json>& years, std::int64_t nowMs, const std::string& keptId = {});

    // "FY 2024-25 - OPEN"; the label alone when the status is empty or absent.
    static QString yearEntryText(const Json& year);

    // The id text of a year map (`fy_id`).
    static std::string yearId(const Json& year);

    // Stores the year as the selected one (`selectedFyId`, `selectedFY`), or removes both when
    // there is none.
    static void storeSelectedYear(const Json* year);
};

}  // namespace qv
