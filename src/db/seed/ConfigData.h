#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

class Txn;

// A new company's configuration entries as the server sent them; an entry that is already stored is kept.
class ConfigData {
public:
    // Stores `rows` on the caller's transaction, each with the company_id it carries;
    // `companyId` names the company in the failure message.
    static void seedDefaultConfigForCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows);
};

}  // namespace qv
