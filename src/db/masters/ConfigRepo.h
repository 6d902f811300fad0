#pragma once

#include "domain/ConfigModel.h"

#include <string>
#include <vector>

namespace qv {

// The rows of the `config` table: a company's settings, one row per key.
class ConfigRepo {
public:
    // Every row of the category and company, deleted ones included, by sort_order.
    static std::vector<ConfigModel> getConfigByCategory(const std::string& category, const std::string& companyId);

    // Stores a new value for the company's key, stamped now, one version up and with this machine's
    // device id so the change is pushed from here; the company is marked for sync. A key the company
    // has no row for changes nothing.
    static void updateValue(const std::string& key, const std::string& value, const std::string& companyId);
};

}  // namespace qv
