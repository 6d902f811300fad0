#include "RecordedStatements.h"
#include "TestDatabase.h"
#include "db/Txn.h"
#include "db/documents/ConcurrentSaves.h"
#include "db/documents/DocumentSave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// The settling after a pull reads the documents the pull brought, each looked up by its key from
// the pull's ids: a plan that walked the company's documents through an index on the company
// would cost what the book holds on every pull.
TEST(ConcurrentSavesPlansTest, ASettlingWithinAPullLooksEachDocumentUpByItsKey) {
    TestDatabase files;
    files.seedCompany("c1");
    Database& db = files.db();
    ConcurrentSaves::Scope pulled;
    pulled.docIds = {"d1", "d2"};
    pulled.challanNumbers = {"DC-1"};
    std::vector<RecordedStatements::Ran> ran;
    {
        const RecordedStatements recorded(db);
        db.inTransaction([&](Txn& txn) { ConcurrentSaves::settle(txn, "c1", pulled); });
        ran = recorded.statements();
    }
    for (const DocumentSave::Table& table : DocumentSave::tables()) {
        SCOPED_TRACE(table.name);
        const std::string read = std::string(" ") + table.name + " d ON ";
        int plans = 0;
        for (const RecordedStatements::Ran& statement : ran) {
            if (statement.sql.find(read) == std::string::npos) continue;
            ++plans;
            const Json unbound(std::vector<Json>(static_cast<std::size_t>(statement.arguments), nullptr));
            std::string plan;
            for (const Json& row : db.query("EXPLAIN QUERY PLAN " + statement.sql, unbound)) {
                plan += row.at("detail").get<std::string>() + "; ";
            }
            // The pull's ids lead, and each finds its document by the key.
            EXPECT_EQ(plan.rfind("SCAN json_each", 0), 0u) << plan;
            const std::string byKey =
                "SEARCH d USING INDEX sqlite_autoindex_" + std::string(table.name) + "_1 (" + table.key + "=?)";
            EXPECT_NE(plan.find(byKey), std::string::npos) << plan;
        }
        EXPECT_EQ(plans, 1);
    }
}

}  // namespace
}  // namespace qv::test
