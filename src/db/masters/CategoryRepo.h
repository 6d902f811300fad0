#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The item and expense categories ("ITEM" or "EXPENSE") of a company.
class CategoryRepo {
public:
    // Live category names of the type, sorted.
    static std::vector<std::string> getCategories(const std::string& categoryType, const std::string& companyId);
    // The stored spelling of the category named `name` in any letter case, or "".
    static std::string getCategoryByName(const std::string& name, const std::string& categoryType,
                                         const std::string& companyId);

    // An expense category also gets its expense account. The category row's rowid.
    static std::int64_t insertCategory(const std::string& name, const std::string& categoryType, bool isExpense,
                                       const std::string& companyId);
    // The row of a new category, as this machine creates it.
    static Json newCategoryRow(const std::string& name, const std::string& categoryType, const std::string& companyId,
                               const std::string& deviceId, std::int64_t now);
};

}  // namespace qv
