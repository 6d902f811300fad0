// Orders and challans at random in one book: orders of both sides taken with and without an
// advance, edited, converted into invoices or cancelled with or without the advance returned,
// among challans going out and coming in, saved again and deleted. After every step the stock
// and its moving-average cost are what a replay of the movements says; at the end the vouchers
// balance and every party's advance and ledger balance are what a replay of the orders says.
#include "OrderFixture.h"

#include "db/documents/ChallanRepo.h"
#include "services/challans/ChallanSteps.h"
#include "services/documents/StockReplay.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderStatusChange.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

class OrdersAndChallansRandomTest : public test::OrderFixture {};

TEST_F(OrdersAndChallansRandomTest, EveryMixKeepsStockCostAdvancesAndBalancesAsReplayed) {
    setConfig("item_allow_negative_stock", "true");
    const Item ink = stockItem("Ink", 3300, "", 1, "AMOUNT", 1200, "40");
    const std::vector<const Item*> items = {&pens, &ink};
    test::StockReplay stock;
    for (const Item* item : items) stock.start(db(), "c1", item->itemId);
    test::AdvanceReplay books;
    std::vector<Order> open;
    std::map<std::string, int> done;  // kind of step -> how often it ran

    std::mt19937 random(20261215);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto anyChallan = [&] {
        const std::vector<std::string> live = stock.documents();
        return live[std::size_t(pick(0, int(live.size()) - 1))];
    };
    // Enters one or two lines of either item and saves; the stock moves as the replay says.
    const auto enterAndSave = [&](ChallanEditor& state) {
        for (int l = pick(1, 2); l > 0; --l) {
            const Item& item = *items[std::size_t(pick(0, 1))];
            ASSERT_TRUE(test::ChallanSteps::enter(state, item, std::to_string(pick(1, 9))).done);
        }
        const std::vector<LineItem> lines = state.core().lines;
        const bool inward = !state.isOutward();
        const std::string id = test::ChallanSteps::save(state);
        stock.takeBack(id);
        for (const LineItem& line : lines) {
            stock.move(id, line.itemId, inward ? line.quantity.toInt64() : -line.quantity.toInt64());
        }
    };

    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const bool haveOrder = !open.empty();
        const bool haveChallan = !stock.documents().empty();
        int action = pick(0, 7);
        if ((action >= 1 && action <= 3 && !haveOrder) || (action >= 5 && !haveChallan)) action = action <= 3 ? 0 : 4;
        const std::string supplyType = pick(0, 1) ? "INWARD" : "OUTWARD";
        if (action == 0) {
            const bool sale = pick(0, 2) != 0;
            const Party& party = sale ? (pick(0, 1) ? customer : gujaratCustomer) : supplier;
            const std::string advance = pick(0, 1) ? std::to_string(pick(0, 199)) : "";
            const Order order =
                savedOrder(party, std::to_string(pick(1, 5)), advance, sale ? "SALE_ORDER" : "PURCHASE_ORDER");
            books.saved(*party.accountId, order);
            open.push_back(order);
            ++done["order"];
        } else if (action <= 3) {
            const std::size_t at = std::size_t(pick(0, int(open.size()) - 1));
            const Order order = open[at];
            const std::string& account = *partyOf(order).accountId;
            if (action == 1) {
                ASSERT_TRUE(convert(order).outcome.done);
                books.converted(account, order);
                const std::int64_t qty = orderedQuantity(order).toInt64();
                // A sale goes out at the average; a purchase comes in at the item's purchase price.
                if (order.orderType == "SALE_ORDER") {
                    stock.sell(pens.itemId, qty);
                } else {
                    stock.buy(pens.itemId, qty, pens.purchasePrice);
                }
                open.erase(open.begin() + std::ptrdiff_t(at));
                ++done["conversion"];
            } else if (action == 2) {
                const bool giveBack = pick(0, 1) != 0;
                ASSERT_TRUE(OrderStatusChange::run("c1", order, "CANCELLED", giveBack).outcome.done);
                books.cancelled(account, order, giveBack);
                open.erase(open.begin() + std::ptrdiff_t(at));
                ++done["cancellation"];
            } else {
                auto state = reopen(order);
                ASSERT_TRUE(enter(state, pens, "1").done);
                ASSERT_TRUE(state.saveOrder().done);
                open[at] = storedOrder(order.orderNum);
                ++done["order edit"];
            }
        } else if (action == 4) {
            auto state = test::ChallanSteps::newChallan(company, customer, kDocDate, supplyType);
            enterAndSave(state);
            ++done["challan"];
        } else if (action <= 6) {
            auto state = test::ChallanSteps::reopen(company, anyChallan());
            state.core().lines.clear();
            state.supplyType = supplyType;
            enterAndSave(state);
            ++done["challan re-save"];
        } else {
            const std::string id = anyChallan();
            ASSERT_EQ(ChallanRepo::deleteChallan(id, "c1"), 1);
            stock.takeBack(id);
            ++done["challan delete"];
        }
        stock.expectStored(db(), "c1", "after step " + std::to_string(step));
        if (HasFailure()) return;
    }
    expectSoundBooks();
    expectParties(books);
    // The seed walks through every kind of step.
    for (const char* kind :
         {"order", "conversion", "cancellation", "order edit", "challan", "challan re-save", "challan delete"}) {
        EXPECT_GT(done[kind], 0) << kind;
    }
}

}  // namespace
}  // namespace qv
