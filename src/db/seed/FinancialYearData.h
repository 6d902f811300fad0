#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

class Txn;

// A new company's financial years as the server sent them; a year already stored is kept.
class FinancialYearData {
public:
    // Stores `rows` on the caller's transaction, each with the company_id it carries;
    // `companyId` names the company in the failure message.
    static void seedFinancialYearDataForCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows);
};

}  // namespace qv
