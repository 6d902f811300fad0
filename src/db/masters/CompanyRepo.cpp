/*
 * Lists and updates companies, and stores a new company with its starting data. An update goes
 * through DbWrite::run on the shared database, whereas addCompany and createCompanyByTxn work on a
 * transaction that the caller owns and must commit. The seeding itself is left to the four seed
 * classes, each given the company's id and its own list of rows.
 */
#include "db/masters/CompanyRepo.h"

#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "db/seed/AccountData.h"
#include "db/AppDatabase.h"
#include "db/seed/CategoryData.h"
#include "db/seed/ConfigData.h"
#include "db/DbWrite.h"
#include "db/seed/FinancialYearData.h"
#include "db/Txn.h"

namespace qv {

namespace {

constexpr const char* kCompanyRepoCaller = "CompanyRepo";

}  // namespace

std::vector<Company> CompanyRepo::getCompanies(const std::string& tenantId) {
    std::vector<Company> companies;
    for (const auto& row :
         AppDatabase::instance().database().query("SELECT * FROM company WHERE tenant_id = ?", {tenantId})) {
        companies.push_back(Company::fromJson(row));
    }
    return companies;
}

std::int64_t CompanyRepo::updateCompany(const Company& company) {
    // The editing machine's id, so the sync push (which sends this machine's rows) picks up an
    // edit of a company created elsewhere.
    Json row = company.toJson();
    row["device_id"] = DeviceContext::deviceId();
    return DbWrite::run(company.companyId, [&] {
        return AppDatabase::instance().database().update("company", row, "company_id = ?",
                                                         Json::array({company.companyId}));
    });
}

void CompanyRepo::addCompany(Txn& txn, const Company& company) {
    // Conflict::Replace lets a company row that is already stored be overwritten instead of
    // refused.
    txn.insert("company", company.toJson(), Conflict::Replace);
}

void CompanyRepo::createCompanyByTxn(Txn& txn, const Company& company, const std::vector<Json>& accounts,
                                     const std::vector<Json>& configs, const std::vector<Json>& categories,
                                     const std::vector<Json>& financialYears) {
    const std::string& id = company.companyId;
    // The company row goes in before the rows that belong to it. Each log line is written after
    // its step, so the last DONE line shows how far a failed creation got; it does not prove that
    // the data was kept, since the transaction is still open.
    addCompany(txn, company);
    AppLogger::i("COMPANY  DONE" + id, kCompanyRepoCaller);
    AccountData::seedAccountCompany(txn, id, accounts);
    AppLogger::i("ACCOUNT DONE" + id, kCompanyRepoCaller);
    ConfigData::seedDefaultConfigForCompany(txn, id, configs);
    AppLogger::i("CONFIG DONE" + id, kCompanyRepoCaller);
    CategoryData::seedDefaultCategoryForCompany(txn, id, categories);
    AppLogger::i("CATEGORY DONE" + id, kCompanyRepoCaller);
    FinancialYearData::seedFinancialYearDataForCompany(txn, id, financialYears);
    AppLogger::i("FINANCIAL YEARS DONE" + id, kCompanyRepoCaller);
}

}  // namespace qv
