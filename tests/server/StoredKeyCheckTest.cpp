#include "server/ClientRowCheck.h"
#include "server/PushPage.h"
#include "server/RowStore.h"
#include "server/ServerDb.h"
#include "server/StoredKeyCheck.h"
#include "server/StoredKeyColumns.h"
#include "server/SyncTableList.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// The stored-key check of a push page runs under the database lock, so every other tenant waits
// for it: its cost is counted in statements run, which a page of refusals freeing each other
// once raised to one full pass per refusal.
class StoredKeyCheckTest : public ::testing::Test {
protected:
    static constexpr const char* kTenant = "t1";
    static constexpr const char* kCompany = "c1";

    StoredKeyCheckTest() : keys_(db_, layout_), keyCheck_(db_, keys_), rows_(db_, keys_, layout_, keyCheck_) {
        rows_.putChecked(*SyncTableList::find("company"), kTenant, std::string(kCompany),
                         Json{{"company_id", kCompany}, {"company_name", "C"}});
    }

    static Json party(const std::string& id, const std::string& name) {
        return Json{{"party_id", id},         {"company_id", kCompany}, {"party_name", name},
                    {"party_mobile", "m" + id}, {"created_at", 1},      {"updated_at", 1},
                    {"sync_version", 1},      {"is_deleted", 0},       {"device_id", "D"}};
    }

    void store(const Json& row) {
        rows_.putChecked(*SyncTableList::find("party"), kTenant, std::string(kCompany), row);
    }

    // Settles `page` and returns the number of statements it ran.
    int settle(std::vector<StoredKeyCheck::PageRow>& page) {
        int statements = 0;
        sqlite3_trace_v2(
            db_.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* count, void*, void*) {
                ++*static_cast<int*>(count);
                return 0;
            },
            &statements);
        PushPage pushPage(rows_, layout_, kTenant, Json::array());
        keyCheck_.settle(kTenant, page, pushPage);
        sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr);
        return statements;
    }

    ServerDb db_{":memory:"};
    ClientRowCheck layout_;
    StoredKeyColumns keys_;
    StoredKeyCheck keyCheck_;
    RowStore rows_;
};

TEST_F(StoredKeyCheckTest, RefusalsThatFreeEachOtherCostOnePassNotOnePerRefusal) {
    constexpr int kRows = 300;
    // Row i takes the name row i + 1 holds; the last takes one a row outside the page holds.
    // Its refusal gives row i + 1's name back, which refuses row i, and so on down the page.
    store(party("outside", "Kept"));
    std::vector<StoredKeyCheck::PageRow> page;
    for (int i = 0; i < kRows; ++i) {
        const std::string id = "p" + std::to_string(i);
        store(party(id, "Name " + std::to_string(i)));
        page.push_back({SyncTableList::find("party"), id,
                        party(id, i + 1 < kRows ? "Name " + std::to_string(i + 1) : "Kept"), std::nullopt});
    }
    const int statements = settle(page);
    for (const auto& row : page) {
        ASSERT_TRUE(row.refusal) << row.rowId;
        EXPECT_EQ(row.refusal->rfind("Another party already has party name", 0), 0u) << *row.refusal;
    }
    EXPECT_LT(statements, 10 * kRows);
}

}  // namespace
}  // namespace qv::test
