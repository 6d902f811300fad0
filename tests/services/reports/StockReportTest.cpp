#include "services/reports/ReportCatalog.h"

#include "base/Decimal.h"
#include "db/documents/ChallanRepo.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockPosting.h"
#include "services/challans/ChallanSteps.h"
#include "services/documents/EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// The stock report of items whose challans were saved, saved again and deleted through the challan
// editor and list, beside sales, purchases, returns and adjustments. A challan saved again or
// deleted writes the opposite of its earlier movements; they must count as goods coming back, not
// as more goods moving, so that every row adds up and the page-by-page screen, its totals and the
// rows an export writes all carry the same figures.
class StockReportTest : public test::EditorFixture {
protected:
    std::string newChallan(const Item& item, const std::string& supplyType, const std::string& qty) {
        auto state = test::ChallanSteps::newChallan(company, customer, kDocDate, supplyType);
        EXPECT_TRUE(test::ChallanSteps::enter(state, item, qty).done);
        return test::ChallanSteps::save(state);
    }

    // The stored challan reopened, its line replaced and saved again, as the editor does it.
    void saveAgain(const std::string& docId, const Item& item, const std::string& supplyType, const std::string& qty) {
        auto state = test::ChallanSteps::reopen(company, docId);
        state.core().lines.clear();
        state.supplyType = supplyType;
        EXPECT_TRUE(test::ChallanSteps::enter(state, item, qty).done);
        test::ChallanSteps::save(state);
    }

    void remove(const std::string& docId) { EXPECT_EQ(ChallanRepo::deleteChallan(docId, "c1"), 1); }

    // The movements a posted invoice or note of `docType` writes.
    void post(const Item& item, const std::string& docType, const std::string& qty) {
        db().inTransaction([&](Txn& txn) {
            StockPosting::updateStockTransaction(txn, {line(item, qty)}, docType, "c1", docType + "/" + item.itemName);
        });
    }
};

TEST_F(StockReportTest, EditedAndDeletedChallansNetOutSoEveryRowAddsUpOnScreenAndInTheExport) {
    using History = std::function<void(const Item&)>;
    struct Case {
        const char* item;
        History history;
        const char* inward;
        const char* outward;
        const char* adjusted;
        const char* closing;
    };
    // Every item opens with 100 and buys 30 before its own history.
    const std::vector<Case> cases = {
        {"Brass", [this](const Item& i) { newChallan(i, "OUTWARD", "5"); }, "30", "5", "0", "125"},
        {"Copper",
         [this](const Item& i) { saveAgain(newChallan(i, "OUTWARD", "5"), i, "OUTWARD", "2"); },
         "30", "2", "0", "128"},
        {"Iron",
         [this](const Item& i) {
             post(i, "SALE", "10");
             post(i, "CREDIT_NOTE", "3");
             post(i, "DEBIT_NOTE", "2");
             StockBooking::adjustStock(i, Json{{"quantity", "-1"}, {"doc_date", kDocDate}}, "fy1");
             remove(newChallan(i, "OUTWARD", "4"));
         },
         "33", "12", "-1", "120"},
        {"Lead",
         [this](const Item& i) { saveAgain(newChallan(i, "OUTWARD", "5"), i, "INWARD", "4"); },
         "34", "0", "0", "134"},
        {"Nickel",
         [this](const Item& i) {
             const std::string id = newChallan(i, "OUTWARD", "2.5");
             saveAgain(id, i, "OUTWARD", "1.25");
             saveAgain(id, i, "OUTWARD", "1.25");
         },
         "30", "1.25", "0", "128.75"},
        {"Steel",
         [this](const Item& i) {
             const std::string id = newChallan(i, "OUTWARD", "5");
             saveAgain(id, i, "OUTWARD", "8");
             remove(id);
         },
         "30", "0", "0", "130"},
        {"Tin",
         [this](const Item& i) { saveAgain(newChallan(i, "INWARD", "5"), i, "INWARD", "8"); }, "38",
         "0", "0", "138"},
        {"Zinc",
         [this](const Item& i) {
             remove(newChallan(i, "INWARD", "5"));
             newChallan(i, "OUTWARD", "6");
         },
         "30", "6", "0", "124"},
    };
    for (const Case& c : cases) {
        const Item item = storeItem(c.item, 5000, "100");
        post(item, "PURCHASE", "30");
        c.history(item);
    }

    const ReportDefinition spec = *ReportCatalog::spec("stock");
    ReportInputs in;
    in.companyId = "c1";
    const std::vector<Json> screen = spec.rows(in, std::nullopt);
    ASSERT_EQ(screen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Json& row = screen[i];
        SCOPED_TRACE(c.item);
        ASSERT_EQ(row.at("itemName"), c.item);
        const auto text = [&row](const char* key) { return row.at(key).get<std::string>(); };
        EXPECT_EQ(text("openingQty"), "100");
        EXPECT_EQ(text("purchasedQty"), c.inward);
        EXPECT_EQ(text("soldQty"), c.outward);
        EXPECT_EQ(text("adjQty"), c.adjusted);
        EXPECT_EQ(text("closingQty"), c.closing);
        const auto qty = [&text](const char* key) { return Decimal::parseOrThrow(text(key)); };
        EXPECT_EQ(qty("openingQty") + qty("purchasedQty") - qty("soldQty") + qty("adjQty"), qty("closingQty"));
    }
    // The export reads every row anew: the same figures, and the totals over them the screen's.
    EXPECT_EQ(spec.allRows(in), screen);
    EXPECT_EQ(spec.totals({}, screen).at(0).text, "Total Qty: 1027.75");
}

}  // namespace
}  // namespace qv
