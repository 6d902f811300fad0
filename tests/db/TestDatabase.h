/*
 * Gives a test its own database file by pointing the process-wide AppDatabase at a new temporary
 * folder, and offers helpers that seed parent rows. Because the path is shared by the whole
 * process, two of these objects alive together would both work on the path set last.
 */
#pragma once

#include "base/Json.h"
#include "db/AppDatabase.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qv::test {

// A fresh database file in its own temporary folder, installed as the process's database for the
// life of the object; removed afterwards.
class TestDatabase {
public:
    TestDatabase() : folder_(makeFolder()) {
        AppDatabase::instance().setPath(filePath());
    }
    ~TestDatabase() {
        // The path is cleared before the folder goes, and the error_code overload keeps a failed
        // removal from throwing out of the destructor.
        AppDatabase::instance().setPath({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    std::string filePath() const { return (folder_ / "billing.db").string(); }
    const std::filesystem::path& folder() const { return folder_; }
    Database& db() { return AppDatabase::instance().database(); }

    // The parent rows most tests need: a tenant, a company and one financial year.
    void seedCompany(const std::string& companyId, const std::string& tenantId = "t1") {
        // Several companies may share one tenant, so a tenant that already exists is left as it
        // is.
        db().insert("tenant", {{"tenant_id", tenantId}, {"tenant_name", "Tenant"}, {"created_at", 0},
                               {"updated_at", 0}},
                    Conflict::Ignore);
        db().insert("company", {{"company_id", companyId}, {"tenant_id", tenantId},
                                {"company_name", "Company " + companyId}, {"created_at", 0},
                                {"updated_at", 0}});
    }

    void seedYear(const std::string& fyId, const std::string& companyId, std::int64_t start, std::int64_t end,
                  const std::string& status = "OPEN", int isDeleted = 0) {
        db().insert("financial_year", {{"fy_id", fyId}, {"company_id", companyId}, {"start_date", start},
                                       {"end_date", end}, {"status", status}, {"created_at", 0},
                                       {"updated_at", 0}, {"device_id", "dev"}, {"is_deleted", isDeleted}});
    }

private:
    std::filesystem::path folder_;

    static std::filesystem::path makeFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side and the counter separates
        // objects within one; a folder left behind under a reused process id is wiped first.
        auto folder = std::filesystem::temp_directory_path() /
                      ("qv-db-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
};

}  // namespace qv::test
