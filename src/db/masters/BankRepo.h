#pragma once

#include "domain/BankAccount.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// A company's bank accounts; the primary one is printed on its documents. Accounts are only
// added and re-flagged, never edited or deleted here.
class BankRepo {
public:
    // The primary account created last, or nothing (logged) when the company has none.
    static std::optional<BankAccount> getPrimaryBankAccount(const std::string& companyId);
    // Oldest first, deleted ones included.
    static std::vector<BankAccount> getAllBankAccounts(const std::string& companyId);
    // A stored id fails the insert; the company is marked for sync only on success.
    static void addBankAccount(const BankAccount& account);
    // Makes `account` the company's only primary account in one transaction. The rows whose flag
    // changes get a new updated_at, the next sync_version and this machine's device id, so the
    // change reaches the user's other machines.
    static void setPrimaryAccount(const BankAccount& account);
};

}  // namespace qv
