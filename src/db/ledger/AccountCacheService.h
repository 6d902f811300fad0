#pragma once

#include "db/DbSession.h"

#include <map>
#include <mutex>
#include <string>

namespace qv {

// The ids of one company's system accounts ("CASH", "SALE", "GST_OUTPUT", ...) by account code,
// so postings need no lookup per leg. It always describes the company of the latest `load` and
// answers postings for no other company.
class AccountCacheService {
public:
    static AccountCacheService& instance();

    // Replaces the cache with the system accounts of `companyId`, read on the shared connection or
    // on `session` (an open transaction). On failure the cache stays empty.
    void load(const std::string& companyId);
    void load(DbSession& session, const std::string& companyId);

    bool isLoaded() const;
    std::string loadedCompanyId() const;
    // The cached id, or "" when no account has that code.
    std::string getAccountByCode(const std::string& code) const;
    std::string salesAccountId() const;
    // The id a posting for `companyId` books against; fails with "Account <CODE> not found" when
    // the code is not cached or the cache belongs to another company.
    std::string requireAccount(const std::string& companyId, const std::string& code) const;

private:
    AccountCacheService() = default;

    mutable std::mutex mutex_;
    std::string companyId_;
    std::map<std::string, std::string> idsByCode_;
};

}  // namespace qv
