#pragma once

#include "base/Json.h"
#include "domain/Company.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Txn;

// The tenant's companies: listing, the company dialog's edits, and storing a company the server
// created together with its seed rows.
class CompanyRepo {
public:
    // Every company row of the tenant, deleted ones included, in no particular order.
    static std::vector<Company> getCompanies(const std::string& tenantId);
    // Stores the edited record (its updated_at and sync_version already raised) with this
    // machine's device id and marks the company for sync; the number of rows changed.
    static std::int64_t updateCompany(const Company& company);
    // Inserts or replaces the company row on `txn`.
    static void addCompany(Txn& txn, const Company& company);
    // The company row, then its accounts, configuration, categories and years, all on `txn`;
    // the rows come from the server and are not marked for sync.
    static void createCompanyByTxn(Txn& txn, const Company& company, const std::vector<Json>& accounts,
                                   const std::vector<Json>& configs, const std::vector<Json>& categories,
                                   const std::vector<Json>& financialYears);
};

}  // namespace qv
