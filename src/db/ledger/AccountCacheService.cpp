/*
 * Answers lookups of system account ids from a map in memory that one query fills. A load empties
 * the map, reads the accounts without holding the lock, then puts the new map and its company in
 * place together. The lookups take the same lock and return copies, so a later load cannot disturb
 * a result. A load must have finished before anything is posted: until then lookups give "" or
 * throw.
 */
#include "db/ledger/AccountCacheService.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "domain/AccountCode.h"

namespace qv {

namespace {

constexpr const char* kAccountCacheServiceCaller = "AccountCacheService";

// Deleted and inactive system accounts included: their ids still name the legs booked on them.
std::vector<Json> systemAccounts(DbSession& session, const std::string& companyId) {
    return session.query("SELECT * FROM account WHERE is_system = 1 AND company_id = ?", {companyId});
}

std::string codesText(const std::map<std::string, std::string>& idsByCode) {
    std::string text = "[";
    for (const auto& [code, id] : idsByCode) {
        if (text.size() > 1) text += ", ";
        text += code;
    }
    return text + "]";
}

}  // namespace

AccountCacheService& AccountCacheService::instance() {
    // A function-local static is initialised once even when several threads make the first call.
    static AccountCacheService service;
    return service;
}

void AccountCacheService::load(const std::string& companyId) {
    load(AppDatabase::instance().database(), companyId);
}

void AccountCacheService::load(DbSession& session, const std::string& companyId) {
    AppLogger::i("AccountCacheService.load(companyId=\"" + companyId + "\")", kAccountCacheServiceCaller);
    {
        // Emptied before the read and not held across it: a posting holding the database must
        // never wait here for a load that waits for the database.
        std::lock_guard<std::mutex> guard(mutex_);
        idsByCode_.clear();
        companyId_.clear();
    }
    std::vector<Json> accounts = systemAccounts(session, companyId);
    AppLogger::i("LIST SIZE of ACCOUNTS " + std::to_string(accounts.size()), kAccountCacheServiceCaller);

    std::map<std::string, std::string> idsByCode;
    for (const Json& account : accounts) {
        const Json& code = account["account_code"];
        // An account without a code could never be looked up, so it is left out.
        if (!code.is_string() || code.get_ref<const std::string&>().empty()) continue;
        // If two accounts share a code, the one read last wins.
        idsByCode[code.get<std::string>()] = account["account_id"].get<std::string>();
    }
    AppLogger::i("Cache after load: " + codesText(idsByCode), kAccountCacheServiceCaller);

    std::lock_guard<std::mutex> guard(mutex_);
    // Both fields change under one lock, so no reader can see the new ids paired with the previous
    // company.
    idsByCode_ = std::move(idsByCode);
    companyId_ = companyId;
}

bool AccountCacheService::isLoaded() const {
    std::lock_guard<std::mutex> guard(mutex_);
    // Also false after a load that found no system account with a code.
    return !idsByCode_.empty();
}

std::string AccountCacheService::loadedCompanyId() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return companyId_;
}

std::string AccountCacheService::getAccountByCode(const std::string& code) const {
    std::lock_guard<std::mutex> guard(mutex_);
    // Does not check the company; a caller for whom that matters uses requireAccount.
    auto found = idsByCode_.find(code);
    return found == idsByCode_.end() ? std::string() : found->second;
}

std::string AccountCacheService::salesAccountId() const { return getAccountByCode(std::string(AccountCode::sale)); }

std::string AccountCacheService::requireAccount(const std::string& companyId, const std::string& code) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = idsByCode_.find(code);
    // The company is compared under the same lock as the lookup, so a load for another company
    // cannot slip in between the two.
    if (companyId != companyId_ || found == idsByCode_.end()) {
        throw AppError("Account " + code + " not found");
    }
    return found->second;
}

}  // namespace qv
