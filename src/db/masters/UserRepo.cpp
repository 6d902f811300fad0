#include "db/masters/UserRepo.h"

#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/masters/CompanyRepo.h"
#include "db/sync/SyncOutbox.h"
#include "db/Txn.h"

#include <exception>
#include <string>

namespace qv {

namespace {

constexpr const char* kUserRepoCaller = "UserRepo";

// A server row stored as a fresh, live local row.
Json asNewRow(Json row) {
    row["sync_version"] = 1;
    row["is_deleted"] = 0;
    return row;
}

// The reply's lists hold the seed rows of all its companies; each company takes only its own.
std::vector<Json> rowsOf(const std::vector<Json>& rows, const std::string& companyId) {
    std::vector<Json> own;
    for (const auto& row : rows) {
        auto found = row.is_object() ? row.find("company_id") : row.end();
        if (found != row.end() && found->is_string() && found->get_ref<const std::string&>() == companyId) {
            own.push_back(row);
        }
    }
    return own;
}

}  // namespace

void UserRepo::setupOrganization(const SignupResponse& response) {
    try {
        AppDatabase::instance().database().inTransaction([&](Txn& txn) {
            // These rows are the server's own; they are not queued to be sent back.
            SyncOutbox::Paused fromServer(txn);
            txn.insert("tenant", asNewRow(response.tenant), Conflict::Replace);
            AppLogger::i("TENANT DONE " + response.user.dump(), kUserRepoCaller);
            for (const auto& map : response.companies) {
                const Company company = Company::fromJson(map);
                const std::string& id = company.companyId;
                CompanyRepo::createCompanyByTxn(txn, company, rowsOf(response.accounts, id),
                                                rowsOf(response.configs, id), rowsOf(response.categories, id),
                                                rowsOf(response.finanacialYears, id));
            }
            txn.insert("party", asNewRow(response.cashParty), Conflict::Replace);
        });
    } catch (const std::exception& error) {
        AppLogger::e("Error While Setup Organization: ", kUserRepoCaller, error);
        throw;
    }
}

}  // namespace qv
