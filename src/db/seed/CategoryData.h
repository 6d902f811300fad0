#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

class Txn;

// A new company's item and expense categories as the server sent them; a category already stored is kept.
class CategoryData {
public:
    // Stores `rows` on the caller's transaction, each with the company_id it carries;
    // `companyId` names the company in the failure message.
    static void seedDefaultCategoryForCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows);
};

}  // namespace qv
