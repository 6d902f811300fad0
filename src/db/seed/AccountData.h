#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

class Txn;

// A new company's chart of accounts as the server sent it. A repeated account is an error, so a
// company is never created with a chart that differs from the server's.
class AccountData {
public:
    // Stores `rows` on the caller's transaction, each with the company_id it carries;
    // `companyId` names the company in the failure message.
    static void seedAccountCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows);
};

}  // namespace qv
