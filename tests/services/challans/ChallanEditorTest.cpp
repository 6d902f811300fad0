#include "services/challans/ChallanEditor.h"

#include "services/documents/EditorFixture.h"
#include "db/documents/ChallanRepo.h"
#include "db/stock/StockLedger.h"
#include "services/challans/ChallanSaving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

class ChallanEditorTest : public test::EditorFixture {
protected:
    Item pens;  // 100 pieces in stock at 50.00, 12 a box

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    ChallanEditor newChallan(const std::string& supplyType) {
        ChallanEditor state(company, std::nullopt, false, ScreenMode::create);
        state.load();
        state.core().docDate = kDocDate;
        state.supplyType = supplyType;
        state.core().bindShipParty(customer);
        return state;
    }

    ChallanEditor reopen(const std::string& docId) {
        auto row = db().queryOne("SELECT * FROM challan WHERE doc_id = ?", Json::array({docId}));
        ChallanEditor state(company, Challan::fromJson(row.value()), false, ScreenMode::edit);
        state.load();
        return state;
    }

    static EditorOutcome enter(ChallanEditor& state, const Item& item, const std::string& qty,
                               const std::string& unit = "") {
        state.core().pickItem(item);
        state.core().row.qty = qty;
        if (!unit.empty()) state.core().row.unit = unit;
        return state.addOrUpdateItem([](const std::string&, const std::string&) { return true; });
    }

    // Saves and answers the stored challan's id.
    std::string save(ChallanEditor& state) {
        const EditorOutcome outcome = state.saveChallan();
        EXPECT_TRUE(outcome.done) << outcome.error;
        return state.challan() ? state.challan()->docId : state.core().newDocId();
    }

    std::string stock(const Item& item) { return StockLedger::availableStock(db(), "c1", item.itemId).toString(); }
    std::int64_t average(const Item& item) { return StockLedger::movingAverageRate(db(), "c1", item.itemId); }
    std::int64_t count(const std::string& table) {
        return db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }
};

TEST_F(ChallanEditorTest, PackEntryMovesBaseUnitsOutAndInAndStoresTheTransportAsChosen) {
    for (const auto& [supply, after] : std::vector<std::pair<std::string, std::string>>{{"OUTWARD", "73"}, {"INWARD", "100"}}) {
        auto state = newChallan(supply);
        ASSERT_TRUE(enter(state, pens, "2.25", "Box").done);  // two boxes and three pieces
        ASSERT_EQ(state.core().lines.size(), 2u);
        state.transport.setMode("2");
        state.transport.distance = "12.5";
        state.transport.transDocNo = " RR-9 ";
        state.transport.transDocDate = kDocDate;
        const std::string id = save(state);
        EXPECT_EQ(stock(pens), after) << supply;
        const Json row = db().queryOne("SELECT * FROM challan WHERE doc_id = ?", Json::array({id})).value();
        EXPECT_EQ(row.at("doc_number").get<std::string>().rfind("DC", 0), 0u);
        EXPECT_EQ(row.at("distance_km"), 0);
        EXPECT_EQ(row.at("trans_doc_no"), "RR-9");
        EXPECT_TRUE(row.at("vehicle_no").is_string());  // the hidden own-vehicle fields travel
        EXPECT_TRUE(row.at("transporter_id").is_null());
        EXPECT_EQ(row.at("status"), "POSTED");
    }
}

TEST_F(ChallanEditorTest, OutwardEntryIsHeldToStockAndInwardIsNot) {
    auto outward = newChallan("OUTWARD");
    EXPECT_EQ(enter(outward, pens, "101").error, ItemEntryFlow::kInsufficientStock);
    std::string asked;
    db().execute("UPDATE item SET min_stock = '90' WHERE item_id = ?", Json::array({pens.itemId}));
    outward.core().pickItem(pens);
    outward.core().row.qty = "20";
    EXPECT_FALSE(outward.addOrUpdateItem([&](const std::string&, const std::string& message) {
                            asked = message;
                            return false;
                        }).done);
    EXPECT_NE(asked.find(" after movement"), std::string::npos) << asked;
    auto inward = newChallan("INWARD");
    EXPECT_TRUE(enter(inward, pens, "500").done);
}

TEST_F(ChallanEditorTest, RefusedAndFailedSavesWriteNothing) {
    auto empty = newChallan("OUTWARD");
    EXPECT_EQ(empty.saveChallan().error, ChallanEditor::kAddItem);
    const std::int64_t movements = count("stock_transaction");
    struct Case {
        const char* name;
        std::function<void(ChallanEditor&)> arrange;
    };
    const std::vector<Case> cases = {
        {"offline", [](ChallanEditor&) { online = false; }},
        {"number refused", [this](ChallanEditor&) { misc.failWith("Failed to generate document number"); }},
        {"no open year", [](ChallanEditor& s) { s.core().docDate = 1; }},
    };
    for (const Case& c : cases) {
        auto state = newChallan("OUTWARD");
        ASSERT_TRUE(enter(state, pens, "5").done);
        c.arrange(state);
        const EditorOutcome outcome = state.saveChallan();
        EXPECT_FALSE(outcome.done) << c.name;
        EXPECT_EQ(outcome.error.rfind("challan save failed", 0), 0u) << c.name << ": " << outcome.error;
        EXPECT_FALSE(state.core().saving);
        EXPECT_EQ(count("challan"), 0) << c.name;
        EXPECT_EQ(count("stock_transaction"), movements) << c.name;
        online = true;
        misc.succeed();
    }
}

// Challans saved, saved again and deleted at random among purchases at changing prices. After
// every step each item's stock on hand and moving-average cost must be what a replay of the
// movements still in effect gives: a challan saved again or deleted leaves no trace of its
// earlier save in either.
TEST_F(ChallanEditorTest, RandomSavesResavesAndDeletesKeepStockAndCostAsReplayed) {
    setConfig("item_allow_negative_stock", "true");
    struct Book {
        std::int64_t onHand = 0;
        std::int64_t costQty = 0;
        std::int64_t costPaise = 0;
        std::int64_t average() const { return costQty > 0 ? costPaise / costQty : 0; }
    };
    struct Effect {
        std::string itemId;
        std::int64_t qty = 0;  // signed
        std::int64_t paise = 0;
        bool costBearing = false;
    };
    std::vector<Item> items = {pens, storeItem("Ink", 3300, "40"), storeItem("Pads", 700, "0")};
    std::map<std::string, Book> books;
    books[items[0].itemId] = {100, 100, 500000};
    books[items[1].itemId] = {40, 40, 132000};
    books[items[2].itemId] = {0, 0, 0};
    std::map<std::string, std::vector<Effect>> live;  // challan id -> its movements in effect
    const auto undo = [&](const std::string& id) {
        for (const Effect& e : live[id]) {
            Book& b = books[e.itemId];
            b.onHand -= e.qty;
            if (e.costBearing) {
                b.costQty -= e.qty;
                b.costPaise -= e.paise;
            }
        }
        live.erase(id);
    };
    std::mt19937 random(20240601);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int resaves = 0, deletes = 0, inwards = 0;
    for (int step = 0; step < 60; ++step) {
        const int action = pick(0, 9);
        if (action <= 1) {  // a purchase at a new price
            const Item& item = items[std::size_t(pick(0, 2))];
            const std::int64_t qty = pick(1, 30);
            const std::int64_t rate = pick(100, 9000);
            StockLedger::insertMovement(db(), {item.itemId, "c1", Decimal::fromInt(qty), rate, qty * rate, "PURCHASE",
                                               "P-" + std::to_string(step), kDocDate, kDocDate});
            Book& b = books[item.itemId];
            b.onHand += qty;
            b.costQty += qty;
            b.costPaise += qty * rate;
        } else if (action <= 7 || live.empty()) {  // a new challan, or one saved again
            const bool again = action >= 5 && !live.empty();
            std::string id;
            std::optional<ChallanEditor> state;
            if (again) {
                auto it = live.begin();
                std::advance(it, pick(0, int(live.size()) - 1));
                id = it->first;
                state.emplace(reopen(id));
                state->core().lines.clear();
                state->supplyType = pick(0, 1) ? "INWARD" : "OUTWARD";
            } else {
                state.emplace(newChallan(pick(0, 1) ? "INWARD" : "OUTWARD"));
            }
            const int lineCount = pick(1, 2);
            std::vector<std::pair<const Item*, std::int64_t>> entered;
            for (int l = 0; l < lineCount; ++l) {
                const Item& item = items[std::size_t(pick(0, 2))];
                const std::int64_t qty = pick(1, 9);
                ASSERT_TRUE(enter(*state, item, std::to_string(qty)).done);
            }
            for (const LineItem& line : state->core().lines)
                entered.emplace_back(&*std::find_if(items.begin(), items.end(),
                                                    [&](const Item& i) { return i.itemId == line.itemId; }),
                                     line.quantity.toInt64());
            const bool inward = !state->isOutward();
            resaves += again ? 1 : 0;
            inwards += inward ? 1 : 0;
            id = save(*state);
            if (again) undo(id);
            // The new movements are valued at the average left after the old ones were taken back.
            for (const auto& [item, qty] : entered) {
                Book& b = books[item->itemId];
                Effect e{item->itemId, inward ? qty : -qty, 0, inward};
                if (inward) {
                    e.paise = qty * b.average();
                    b.costQty += qty;
                    b.costPaise += e.paise;
                } else {
                    e.paise = -qty * b.average();
                }
                b.onHand += e.qty;
                live[id].push_back(e);
            }
        } else {  // a delete
            auto it = live.begin();
            std::advance(it, pick(0, int(live.size()) - 1));
            const std::string id = it->first;
            ASSERT_EQ(ChallanRepo::deleteChallan(id, "c1"), 1);
            undo(id);
            ++deletes;
        }
        for (const Item& item : items) {
            EXPECT_EQ(stock(item), std::to_string(books[item.itemId].onHand)) << "step " << step << " " << item.itemName;
            EXPECT_EQ(average(item), books[item.itemId].average()) << "step " << step << " " << item.itemName;
        }
        if (HasFailure()) return;
    }
    // The seed walks through every kind of step.
    EXPECT_GT(resaves, 0);
    EXPECT_GT(deletes, 0);
    EXPECT_GT(inwards, 0);
}

}  // namespace
}  // namespace qv
