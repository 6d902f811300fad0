/*
 * Looks up category names and creates categories, for expenses together with a ledger account of
 * the same name. Creation runs inside DbWrite::run and one transaction, with a single timestamp
 * and device id shared by both rows. The category row itself comes from newCategoryRow, which
 * touches no database and can therefore serve other writers too.
 */
#include "db/masters/CategoryRepo.h"

#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/Txn.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"

namespace qv {

std::vector<std::string> CategoryRepo::getCategories(const std::string& categoryType, const std::string& companyId) {
    std::vector<std::string> names;
    for (const Json& row : AppDatabase::shared().query("SELECT category_name FROM category WHERE category_type = ?  AND "
                                          "company_id = ? AND is_deleted = 0 ORDER BY category_name ASC",
                                          Json::array({categoryType, companyId}))) {
        names.push_back(row["category_name"].get<std::string>());
    }
    return names;
}

std::string CategoryRepo::getCategoryByName(const std::string& name, const std::string& categoryType,
                                            const std::string& companyId) {
    // The name is lowered before binding because it is compared with LOWER(category_name). Deleted
    // categories match as well, unlike in getCategories, so a name found here need not appear in
    // that list.
    const auto row = AppDatabase::shared().queryOne(
        "SELECT category_name FROM category WHERE LOWER(category_name) = ? AND category_type = ? AND company_id = ? "
        "LIMIT 1",
        Json::array({TextUtil::toLower(name), categoryType, companyId}));
    return row ? (*row)["category_name"].get<std::string>() : std::string();
}

std::int64_t CategoryRepo::insertCategory(const std::string& name, const std::string& categoryType, bool isExpense,
                                          const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        // Account and category share one transaction, so a failed category insert does not leave
        // an expense account without its category.
        return AppDatabase::shared().inTransaction([&](Txn& txn) {
            const std::int64_t now = Clock::now();
            const std::string deviceId = DeviceContext::deviceId();
            // The flag alone decides whether an account is made; categoryType is not consulted, so
            // callers must keep the two in agreement.
            if (isExpense) {
                txn.insert("account", Json{{"account_id", Uuid::v4()},
                                           {"account_name", name},
                                           {"account_type", "Expense"},
                                           {"account_code", CommonUtil::normalizeCode(name)},
                                           {"created_at", now},
                                           {"updated_at", now},
                                           {"device_id", deviceId},
                                           {"company_id", companyId},
                                           {"is_system", 1},
                                           {"sync_version", 1}});
            }
            // This insert has to stay the last one: last_insert_rowid() reports the connection's
            // latest insert, so an insert placed between it and the query would change the id
            // returned.
            txn.insert("category", newCategoryRow(name, categoryType, companyId, deviceId, now));
            return txn.queryOne("SELECT last_insert_rowid() AS id")->at("id").get<std::int64_t>();
        });
    });
}

// The caller supplies time and device id so that rows written together can share them. A new row
// starts live, at sync_version 1, with created_at equal to updated_at.
Json CategoryRepo::newCategoryRow(const std::string& name, const std::string& categoryType, const std::string& companyId,
                                  const std::string& deviceId, std::int64_t now) {
    return Json{{"category_id", Uuid::v4()}, {"category_name", name}, {"category_type", categoryType},
                {"company_id", companyId},   {"created_at", now},     {"updated_at", now},
                {"is_deleted", 0},           {"device_id", deviceId}, {"sync_version", 1}};
}

}  // namespace qv
