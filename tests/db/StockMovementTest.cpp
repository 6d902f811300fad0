
/*
 * Posts document lines and adjustments as stock movements and checks their sign, unit and value,
 * and the stock totals read back from them. Incoming movements set an average cost, and outgoing
 * ones are valued at that average. Some tests write or alter stock_transaction rows directly, to
 * set a cost, an odd quantity or a deleted mark that posting would not produce. Adjustments also
 * write a voucher, and a refused one must leave neither a movement nor a voucher.
 */
#include "base/AppError.h"
#include "db/Txn.h"
#include "ItemTestFixture.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "db/stock/StockPosting.h"
#include "db/registers/StockSummaryRepo.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::ItemFixture;

class StockMovementTest : public ItemFixture {
protected:
    // Copies the item's identity into a line but sets no price, so the cost of the movement cannot
    // come from the line. Quantity text that is not a number throws here, before anything is
    // posted.
    LineItem line(const Item& item, const std::string& qty, const std::string& unit) {
        LineItem fields;
        fields.companyId = "c1";
        fields.itemId = item.itemId;
        fields.itemName = item.itemName;
        fields.itemCode = item.itemCode;
        fields.quantity = Decimal::parseOrThrow(qty);
        fields.unit = unit;
        return LineItem::create(fields);
    }

    // Each call is a transaction of its own, so a later call sees the movements of earlier ones as
    // committed. The default reference is shared; a test that must find its own rows again passes
    // another.
    void post(const std::vector<LineItem>& lines, const std::string& docType, const std::string& ref = "INV/0001") {
        files.db().inTransaction([&](Txn& txn) { StockPosting::updateStockTransaction(txn, lines, docType, "c1", ref); });
    }
};

TEST_F(StockMovementTest, LinesBecomeSignedBaseUnitMovements) {
    Item soap = storeItem("Soap", 100);
    struct Case {
        const char* qty;
        const char* unit;
        const char* docType;
        const char* movedQty;  // "" when nothing is written
    };
    // SALE, OUTWARD and DEBIT_NOTE take stock out and are stored as negative; PURCHASE, INWARD and
    // CREDIT_NOTE bring it in. A Box of this item holds 12 pieces, so 2 boxes sold become -24.
    const Case cases[] = {
        {"2", "Box", "SALE", "-24"},          // packs become base units
        {"2", "Piece", "PURCHASE", "2"},      // base units stay as they are
        {"1.5", "Dozen", "OUTWARD", "-1.5"},  // not a pack unit: taken as base units
        {"3", "box", "INWARD", "3"},          // unit labels match exactly
        {"1", "Box", "DEBIT_NOTE", "-12"},
        {"1", "Piece", "CREDIT_NOTE", "1"},
        {"5", "Piece", "QUOTATION", ""},      // not a stock document
        {"0", "Piece", "SALE", ""},
        {"-1", "Piece", "SALE", ""},
    };
    // All cases post to the same item and its movements pile up, so each case compares the count
    // before and after instead of expecting a fixed number.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " " + c.unit + " " + c.docType);
        const auto before = movements(soap.itemId).size();
        post({line(soap, c.qty, c.unit)}, c.docType);
        auto after = movements(soap.itemId);
        if (std::string(c.movedQty).empty()) {
            EXPECT_EQ(after.size(), before);
            continue;
        }
        ASSERT_EQ(after.size(), before + 1);
        // The last movement is taken as the one just posted, which relies on movements() returning
        // them in the order they were written.
        EXPECT_EQ(after.back()["qty"], c.movedQty);
        EXPECT_EQ(after.back()["doc_type"], c.docType);
        EXPECT_EQ(after.back()["ref_no"], "INV/0001");
    }

    // One line has no item id and the other an id that matches no item. Both are passed over
    // without an error, so the posting as a whole still succeeds.
    LineItem noItem = line(soap, "1", "Piece");
    noItem.itemId = "";
    LineItem unknown = line(soap, "1", "Piece");
    unknown.itemId = "missing";
    const auto before = movements(soap.itemId).size();
    post({noItem, unknown}, "SALE");
    // The whole table is counted because a movement for the missing item would not show among
    // those of Soap, the only item with movements here.
    EXPECT_EQ(count("stock_transaction"), static_cast<std::int64_t>(before));
}

TEST_F(StockMovementTest, OutgoingStockIsValuedAtTheMovingAverageOfIncomingStock) {
    Item rice = storeItem("Rice", 500, "10");
    Item lentils = storeItem("Lentils", 600);

    // The purchase and the sale share one transaction: the sale sees the purchase.
    files.db().inTransaction([&](Txn& txn) {
        StockPosting::updateStockTransaction(txn, {line(rice, "10", "Piece")}, "PURCHASE", "c1", "P/1");
        // The purchase is given its own cost by hand. Incoming stock is then 10 units worth 5000
        // and 10 worth 6000, so the average is 11000 / 20 = 550, and the sale of 4 is valued at
        // -2200.
        txn.execute("UPDATE stock_transaction SET unit_rate_paise = 600, unit_amount_paise = 6000 WHERE ref_no = 'P/1'");
        StockPosting::updateStockTransaction(txn, {line(rice, "4", "Piece")}, "SALE", "c1", "S/1");
    });
    auto moves = movements(rice.itemId);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[2], (Json{{"qty", "-4"}, {"unit_rate_paise", 550}, {"unit_amount_paise", -2200},
                              {"doc_type", "SALE"}, {"ref_no", "S/1"}}));
    // 10 opening plus 10 bought less 4 sold leaves 16.
    EXPECT_EQ(StockLedger::getAvailableStock(rice.itemId, "c1").toString(), "16");

    // Without incoming stock the rate is 0.
    post({line(lentils, "2", "Piece")}, "SALE");
    EXPECT_EQ(movements(lentils.itemId).back()["unit_amount_paise"], 0);

    // 1000 paise over 3 units truncates to 333.
    files.db().execute("UPDATE stock_transaction SET qty = '3', unit_amount_paise = 1000 WHERE item_id = ? "
                       "AND doc_type = 'SALE'",
                       Json::array({lentils.itemId}));
    // The changed row is still a SALE, yet its quantity is now positive and it counts as incoming:
    // its 1000 paise over 3 units set the rate of this movement.
    post({line(lentils, "1", "Piece")}, "OUTWARD");
    EXPECT_EQ(movements(lentils.itemId).back()["unit_rate_paise"], 333);
}

// The average divides the value of the stock that came in by the quantity that came in, not by
// what is on hand: goods gone out leave the rate of what is left unchanged.
TEST_F(StockMovementTest, TheMovingAverageIgnoresWhatHasGoneOut) {
    struct Move {
        const char* docType;
        const char* qty;
    };
    struct Case {
        const char* name;
        const char* opening;
        std::vector<Move> moves;
        const char* onHand;
    };
    // Every item starts at 500 paise a unit. Dividing by what is on hand would give 5000 / 6 = 833
    // after the first sale. In the third case the 2 units brought in come at the average too, so
    // (5000 + 1000) / 12 is again 500.
    const Case cases[] = {
        {"after a sale", "10", {{"SALE", "4"}}, "6"},
        {"after a purchase return", "10", {{"SALE", "4"}, {"DEBIT_NOTE", "2"}}, "4"},
        {"after goods sent out and some brought in", "10", {{"OUTWARD", "3"}, {"INWARD", "2"}}, "9"},
        {"after selling more than was held", "2", {{"SALE", "5"}}, "-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item item = storeItem(c.name, 500, c.opening);
        for (const Move& move : c.moves) post({line(item, move.qty, "Piece")}, move.docType);
        // Confirms the quantity on hand first, so that the rate check below is known to run with
        // the stock that the case describes, including one below zero.
        ASSERT_EQ(StockLedger::getAvailableStock(item.itemId, "c1").toString(), c.onHand);
        // A single unit sent out serves as a probe: the rate stored on it is the average at that
        // moment.
        post({line(item, "1", "Piece")}, "OUTWARD");
        EXPECT_EQ(movements(item.itemId).back()["unit_rate_paise"], 500);
    }
}

TEST_F(StockMovementTest, StockOnHandSumsEveryMovement) {
    Item rice = storeItem("Rice", 100, "2.5");
    Item flour = storeItem("Flour", 100, "1");
    Item idle = storeItem("Idle");
    post({line(rice, "0.5", "Piece"), line(flour, "1", "Piece")}, "SALE");

    EXPECT_EQ(StockLedger::getAvailableStock(rice.itemId, "c1").toString(), "2");
    EXPECT_EQ(StockLedger::getAvailableStock(flour.itemId, "c1").toString(), "0");
    EXPECT_EQ(StockLedger::getAvailableStock(idle.itemId, "c1").toString(), "0");
    // Flour has movements that cancel out and stays in the map with 0, while Idle never moved and
    // has no entry, although getAvailableStock reads 0 for both. Code that uses the map has to
    // expect items to be absent.
    auto stocks = StockLedger::loadItemStocks("c1");
    EXPECT_EQ(stocks.size(), 2u);
    EXPECT_EQ(stocks.at(rice.itemId).toString(), "2");
    EXPECT_EQ(stocks.count(idle.itemId), 0u);
}

// Quantities the kept totals cannot hold exactly are summed from the movements; a sum that cannot
// be read back is a fault in the rows, never a stock of 0.
TEST_F(StockMovementTest, StockSummedFromOddQuantitiesReadsOrFailsClearly) {
    struct Case {
        const char* qty;
        const char* stock;  // "" when reading fails
    };
    // Quantities are stored as text, so values far outside the normal range can be put in the
    // table. The first two must come back in plain digits without loss; the last two overflow to
    // infinity when summed and must raise an error.
    const Case cases[] = {
        {"1e15", "1000000000000000"},  // the engine gives "1.0e+15"
        {"2.1234567", "2.1234567"},     // more decimals than the totals keep
        {"1e400", ""},                   // "Inf"
        {"-1e400", ""},                  // "-Inf"
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        const Item item = storeItem("Odd " + std::to_string(++index));
        // The row is inserted directly, because the case is about text already in the table and
        // not about what posting would accept.
        files.db().insert("stock_transaction", {{"stock_transaction_id", "odd-" + std::to_string(index)},
                                                {"item_id", item.itemId}, {"company_id", "c1"}, {"qty", c.qty},
                                                {"doc_type", "PURCHASE"}, {"ref_no", "P/1"}, {"doc_date", 0},
                                                {"unit_rate_paise", 0}, {"unit_amount_paise", 0}, {"created_at", 0},
                                                {"updated_at", 0}, {"device_id", "dev"}});
        if (std::string(c.stock).empty()) {
            try {
                StockLedger::getAvailableStock(item.itemId, "c1");
                ADD_FAILURE() << "an unreadable stock was read";
            } catch (const AppError& e) {
                // Only the start of the message is compared; it names the item, so the faulty rows
                // can be found.
                EXPECT_EQ(std::string(e.what()).rfind("The stock of item " + item.itemId + " cannot be read", 0), 0u)
                    << e.what();
            }
            // One unreadable item makes the load fail for the whole company. Its row is therefore
            // deleted afterwards, or the cases that follow would fail because of it.
            EXPECT_THROW(StockLedger::loadItemStocks("c1"), AppError);
            files.db().execute("DELETE FROM stock_transaction WHERE item_id = ?", Json::array({item.itemId}));
        } else {
            EXPECT_EQ(StockLedger::getAvailableStock(item.itemId, "c1").toString(), c.stock);
            EXPECT_EQ(StockLedger::loadItemStocks("c1").at(item.itemId).toString(), c.stock);
        }
    }
}

// A movement marked deleted (a posting undone, here or on another machine and pulled) moves
// nothing, whatever quantity and amount it still carries: the stock on hand, the average cost
// later sales are valued at, and the Stock Summary's quantity, value and rate read as they did
// before it was posted; also where the stock is summed from the movements (a quantity the kept
// totals cannot hold).
TEST_F(StockMovementTest, AMovementMarkedDeletedMovesNothing) {
    struct Case {
        const char* name;
        const char* docType;
        const char* qty;
        bool summed;
    };
    const Case cases[] = {
        {"a purchase at another price", "PURCHASE", "4", false},
        {"a sale", "SALE", "3", false},
        {"a credit note", "CREDIT_NOTE", "2", false},
        {"a purchase, the stock summed from the movements", "PURCHASE", "4", true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Item item = storeItem("Undone " + std::to_string(++index), 500, "10");
        if (c.summed) {
            // Seven decimals are more than the kept totals hold, so this row forces the stock of
            // the item to be summed from its movements. It is added before the first readout and
            // so belongs to the state that must come back.
            files.db().insert("stock_transaction", {{"stock_transaction_id", "odd-" + std::to_string(index)},
                                                    {"item_id", item.itemId}, {"company_id", "c1"},
                                                    {"qty", "0.1234567"}, {"doc_type", "STOCK_ADJ"},
                                                    {"ref_no", "ADJ/1"},
                                                    {"doc_date", 0}, {"unit_rate_paise", 0}, {"unit_amount_paise", 0},
                                                    {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
        }
        // Gathers stock on hand, average cost and the item's summary row into one text, so a
        // single comparison covers all of them and a failure prints both states in full.
        const auto readout = [&] {
            std::string text = "on hand " + StockLedger::getAvailableStock(item.itemId, "c1").toString() +
                               ", average cost " +
                               std::to_string(StockLedger::movingAverageRate(files.db(), "c1", item.itemId));
            for (const Json& row : StockSummaryRepo::getRows("c1")) {
                if (row.at("item_id") != item.itemId) continue;
                text += ", summary " + row.at("closingQty").get<std::string>() + " valued " +
                        row.at("stockValue").dump() + " at " + row.at("rate").dump();
            }
            return text;
        };
        const std::string before = readout();
        // The price goes from 500 to 800 after the first readout and stays there, so the last
        // comparison also shows that none of the figures follow the item's current price.
        files.db().execute("UPDATE item SET purchase_price_paise = 800 WHERE item_id = ?", Json::array({item.itemId}));
        post({line(item, c.qty, "Piece")}, c.docType, "UNDONE/1");
        // Without this check the case would pass even if the posting had no effect. A purchase of
        // 4, for example, must first raise the stock from 10 to 14 before its deletion can bring
        // it back.
        ASSERT_NE(readout(), before) << "the posting moved nothing";
        // Only the flag changes; quantity and amount stay in the row. The item is part of the
        // condition because every case posts under the same reference.
        files.db().execute("UPDATE stock_transaction SET is_deleted = 1 WHERE ref_no = 'UNDONE/1' AND item_id = ?",
                           Json::array({item.itemId}));
        EXPECT_EQ(readout(), before);
    }
}

TEST_F(StockMovementTest, AdjustmentWritesItsMovementAndVoucher) {
    Item oil = storeItem("Oil", 200);
    // One day before kNow, so the voucher date checked below can only have come from the request
    // and not from the clock.
    const std::int64_t chosen = kNow - 86400000;
    StockBooking::adjustStock(oil, Json{{"quantity", "-5"}, {"doc_date", chosen}, {"reason", "Damaged"}}, "fy1");

    auto moves = movements(oil.itemId);
    ASSERT_EQ(moves.size(), 1u);
    // The movement keeps the sign, -5 at 200 making -1000, while the voucher shows 1000 as a
    // positive amount on each leg: the adjustment account is debited and stock credited.
    EXPECT_EQ(moves[0], (Json{{"qty", "-5"}, {"unit_rate_paise", 200}, {"unit_amount_paise", -1000},
                              {"doc_type", "STOCK_ADJ"}, {"ref_no", "Stock Adjustment"}}));
    auto legs = voucherLegs();
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0]["voucher_no"], "SA/0001");
    EXPECT_EQ(legs[0]["transaction_type"], "STOCK_ADJ");
    EXPECT_EQ(legs[0]["account_id"], "acc-adj");
    EXPECT_EQ(legs[0]["debit_paise"], 1000);
    EXPECT_EQ(legs[0]["description"], "Stock Adjustment Debit");
    EXPECT_EQ(legs[1]["account_id"], "acc-stock");
    EXPECT_EQ(legs[1]["credit_paise"], 1000);
    EXPECT_EQ(files.db().queryOne("SELECT transaction_date FROM transactions")->at("transaction_date"), chosen);

    // No reason is given this time, so the field is optional. An increase swaps the accounts, and
    // 2 units at 200 make 400. voucherLegs() returns the legs of both vouchers, so those of the
    // second start at index 2.
    StockBooking::adjustStock(oil, Json{{"quantity", "2"}, {"doc_date", chosen}}, "fy1");
    legs = voucherLegs();
    ASSERT_EQ(legs.size(), 4u);
    EXPECT_EQ(legs[2]["account_id"], "acc-stock");  // an increase debits stock
    EXPECT_EQ(legs[2]["debit_paise"], 400);

    // Without a value there is no voucher, and no number is asked of the server for one.
    Item free = storeItem("Free");
    // The count is taken here because the two adjustments above may already have asked for
    // numbers; only a further call would be wrong. The movement itself is still written, with an
    // amount of 0.
    const int numbersAsked = misc.callCount();
    StockBooking::adjustStock(free, Json{{"quantity", "3"}, {"doc_date", chosen}}, "fy1");
    EXPECT_EQ(movements(free.itemId).at(0)["unit_amount_paise"], 0);
    EXPECT_EQ(count("transactions"), 2);
    EXPECT_EQ(misc.callCount(), numbersAsked);
}

TEST_F(StockMovementTest, RefusedAdjustmentLeavesNothing) {
    Item oil = storeItem("Oil", 200);
    try {
        StockBooking::adjustStock(oil, Json{{"quantity", "0"}, {"doc_date", kNow}}, "fy1");
        ADD_FAILURE() << "expected a failure";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Stock adjustment quantity cannot be zero");
    }
    EXPECT_EQ(misc.callCount(), 0);
    // Beyond the ceilings, refused before a number is drawn for its voucher.
    struct Case {
        std::int64_t ratePaise;
        const char* quantity;
        const char* message;
    };
    // The first two cases exceed the quantity limit, one in each direction. In the third the
    // quantity is far smaller, but at 10,000,000 paise a unit its value of 10,000,010,000,000
    // paise is too high.
    for (const Case& c : {Case{200, "1000000001", "Quantity is too large"},
                          Case{200, "-1000000001", "Quantity is too large"},
                          Case{10'000'000, "1000001", "Amount is too large"}}) {
        // Works on a copy, so the price set for a case does not carry over to the calls on oil
        // further down.
        Item item = oil;
        item.purchasePrice = c.ratePaise;
        try {
            StockBooking::adjustStock(item, Json{{"quantity", c.quantity}, {"doc_date", kNow}}, "fy1");
            ADD_FAILURE() << "expected a failure for " << c.quantity;
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The limits are checked before a number is requested, so a refused adjustment does not
        // leave a gap in the voucher numbers.
        EXPECT_EQ(misc.callCount(), 0) << c.quantity;
    }

    // The first call fails while getting its number. For the second, numbers work again and the
    // year does not exist; any exception will do there, since what matters is that nothing stays
    // behind.
    misc.failWith("Failed to generate document number");
    EXPECT_THROW(StockBooking::adjustStock(oil, Json{{"quantity", "4"}, {"doc_date", kNow}}, "fy1"), AppError);
    misc.succeed();
    EXPECT_THROW(StockBooking::adjustStock(oil, Json{{"quantity", "4"}, {"doc_date", kNow}}, "no-such-year"), std::exception);
    // Oil was stored without opening stock, so a single row in either table would be left over
    // from one of the refused adjustments.
    EXPECT_EQ(count("stock_transaction"), 0);
    EXPECT_EQ(count("transactions"), 0);
}

}  // namespace
}  // namespace qv
