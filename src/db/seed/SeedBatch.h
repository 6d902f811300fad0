#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

class Txn;

// Stores a list of server-sent seed rows (maps keyed by column name) with one fixed INSERT, in
// list order, on the caller's transaction; the caller's commit or rollback decides their fate.
class SeedBatch {
public:
    enum class Wrap { BuildFailures, AllFailures };

    // A key missing from a map binds null. A failure is raised as "Exception while seeding
    // <dataName> for Company <companyId> Created <error>"; with Wrap::BuildFailures a refusal by
    // the database passes on unchanged.
    static void run(Txn& txn, const std::string& sql, const std::vector<std::string>& columns,
                    const std::vector<Json>& rows, const std::string& dataName, const std::string& companyId,
                    Wrap wrap);
};

}  // namespace qv
