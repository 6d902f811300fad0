/*
 * Books new items with their opening stock and follows what that writes: the item, a stock
 * movement and a balanced opening voucher. insertProduct is given the year and the voucher number,
 * while insertNewItem finds the open year and draws a number itself. A voucher is written only
 * when the stock has a value. The failure cases check that item, movement and voucher are stored
 * together or not at all.
 */
#include "db/stock/StockBooking.h"

#include "base/AppError.h"
#include "db/ledger/AccountCacheService.h"
#include "ItemTestFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A new item with its opening stock; the adjustments are in StockMovementTest.
class StockBookingTest : public test::ItemFixture {};

TEST_F(StockBookingTest, NewItemBooksOpeningStockAgainstOpeningEquity) {
    // makeItem only builds the item and insertProduct stores it. The value of 2.5 units at 1999
    // paise is 4997.5, which is cut to 4997 in the movement and on both legs of the voucher.
    Item item = makeItem("Rice", 1999, "2.5");
    StockBooking::insertProduct(item, "fy1", "OB/0042");

    auto moves = movements(item.itemId);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (Json{{"qty", "2.5"}, {"unit_rate_paise", 1999}, {"unit_amount_paise", 4997},
                              {"doc_type", "STOCK"}, {"ref_no", "Opening Stock"}}));
    auto legs = voucherLegs();
    // Two legs of 4997 balance the voucher: stock is debited and opening equity credited.
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0], (Json{{"voucher_no", "OB/0042"}, {"transaction_type", "OPENING_BALANCE"}, {"fy_id", "fy1"},
                             {"account_id", "acc-stock"}, {"debit_paise", 4997}, {"credit_paise", 0},
                             {"description", "Opening balance for Rice"}, {"party_account_id", nullptr}}));
    EXPECT_EQ(legs[1]["account_id"], "acc-obe");
    EXPECT_EQ(legs[1]["credit_paise"], 4997);
    EXPECT_EQ(legs[1]["description"], "Opening balance Equity Rice");
    // Comparing the dumped text fixes the order of the columns as well as their values.
    EXPECT_EQ(files.db().queryOne("SELECT payment_mode, description FROM transactions")->dump(),
              R"({"payment_mode":"Cash","description":"Opening Balance"})");
}

// Creating an item always takes an "OB" number, with or without stock; no number, no item.
TEST_F(StockBookingTest, NewItemFromTheFormTakesAnOpeningNumberFromTheServer) {
    // Salt has no stock, so it uses up number 1 without leaving a voucher; that is why the voucher
    // for Rice below is OB/0002.
    StockBooking::insertNewItem(makeItem("Salt", 0, "0"));
    EXPECT_EQ(misc.lastNumber("c1", "OB"), 1);
    EXPECT_EQ(count("transactions"), 0);
    StockBooking::insertNewItem(makeItem("Rice", 1000, "3"));
    EXPECT_EQ(files.db().queryOne("SELECT voucher_no, fy_id FROM transactions")->dump(),
              R"({"voucher_no":"OB/0002","fy_id":"fy1"})");

    // Oil must not be stored when no number can be had. The number source is then restored before
    // the year is closed, so Ghee fails because of the year alone, and only Salt and Rice remain.
    misc.failWith("Failed to generate document number");
    EXPECT_THROW(StockBooking::insertNewItem(makeItem("Oil", 1000, "3")), AppError);
    misc.succeed();
    files.db().execute("UPDATE financial_year SET status = 'CLOSED'");
    EXPECT_THROW(StockBooking::insertNewItem(makeItem("Ghee", 1000, "3")), AppError);
    EXPECT_EQ(count("item"), 2);
}

TEST_F(StockBookingTest, OpeningStockWithoutValueWritesNoVoucher) {
    Item none = storeItem("No Stock", 500, "0");
    // Ten units at a price of 0 still write a movement, so the quantity is kept, but with an
    // amount of 0 there is nothing to post in the ledger. The item without stock writes neither.
    Item unpriced = storeItem("Unpriced", 0, "10");
    EXPECT_TRUE(movements(none.itemId).empty());
    auto moves = movements(unpriced.itemId);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["unit_rate_paise"], 0);
    EXPECT_EQ(moves[0]["unit_amount_paise"], 0);
    EXPECT_EQ(count("transactions"), 0);
}

TEST_F(StockBookingTest, FailedNewItemLeavesNothingBehind) {
    storeItem("Rice");
    // The name Rice is already taken, so the item itself is refused and no movement or voucher may
    // follow.
    EXPECT_THROW(StockBooking::insertProduct(makeItem("Rice", 100, "5"), "fy1", "OB/0002"), AppError);

    // Without an equity account the voucher cannot balance: the item and movement go too.
    files.db().execute("UPDATE account SET is_system = 0 WHERE account_code = 'OPENING_BAL_EQ'");
    // The account was changed directly in the table, past the account cache, so the cache is
    // loaded again to take in the change; otherwise the lookup could still find the equity
    // account.
    AccountCacheService::instance().load("c1");
    try {
        StockBooking::insertProduct(makeItem("Wheat", 100, "5"), "fy1", "OB/0003");
        ADD_FAILURE() << "expected a failure";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Account OPENING_BAL_EQ not found");
    }
    // Only the first Rice is left. It was stored without opening stock, so any movement or voucher
    // counted here would come from a failed call.
    EXPECT_EQ(count("item"), 1);
    EXPECT_EQ(count("stock_transaction"), 0);
    EXPECT_EQ(count("transactions"), 0);
}

}  // namespace
}  // namespace qv
