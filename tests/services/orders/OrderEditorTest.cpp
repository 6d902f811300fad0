// The order editor state against the books: its lines through the one tax engine, and its save
// with the number from the numbering service and the advance's voucher.
#include "OrderFixture.h"

#include "db/documents/DocumentLines.h"
#include "db/ledger/TransactionRepo.h"
#include "services/orders/OrderStatusChange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// GoogleTest builds a new fixture object and runs SetUp for each test, so every test here starts
// with its own `pens`. That is why tests can expect the first order number, such as SO/0001.
class OrderEditorTest : public test::OrderFixture {};

// One expected order line, with money in paise and the quantity as the text that toString gives.
// In the cases below total is taxable plus cgst and sgst, with cess held beside it: 33332 + 2999 +
// 3000 = 39331, next to a cess of 333.
struct MadeLine {
    std::string unit;
    std::string quantity;
    std::int64_t price;
    std::int64_t discount;
    std::int64_t taxable;
    std::int64_t cgst;
    std::int64_t sgst;
    std::int64_t cess;
    std::int64_t total;
};

TEST_F(OrderEditorTest, LinesAreWorkedOutByTheDocumentEngineWithPackUnits) {
    // Prices are in paise and tax rates in hundredths of a percent, so 1800 is 18 % and 100 is 1
    // %. The discount type decides how a typed discount reads: "10" on this item is ten percent,
    // while "5" on an AMOUNT item is 5.00 rupees.
    const Item worked = stockItem("Worked", 12345, "", 0, "PERCENT", 1800, "50", 100);
    const Item single = stockItem("Single", 1000, "Piece", 1, "AMOUNT", 0, "50");
    const Item loose = stockItem("Loose", 1000, "Box", 0, "AMOUNT", 0, "50");
    // What is typed into the entry row. An empty rate or discount is not written by enter, so the
    // row keeps what picking the item left there.
    struct Entry {
        const Item* item;
        std::string qty, rate, discount;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<MadeLine> lines;
    };
    // Fractions of a paisa are dropped. Three at 12345 gross 37035, ten percent is 3703 and 33332
    // stays taxable; 18 % of that is 5999, split 2999 and 3000. The flat 500 is shared over a
    // gross of 20000 for the boxes and 5000 for the pieces, which gives 400 and 100.
    const std::vector<Case> cases = {
        {"10 % off three at 123.45, with cess",
         {{&worked, "3", "", "10"}},
         {{"Piece", "3", 12345, 3703, 33332, 2999, 3000, 333, 39331}}},
        {"25 pieces make two boxes and five pieces",
         {{&pens, "25", "10", ""}},
         {{"Box", "2", 10000, 0, 20000, 1800, 1800, 0, 23600}, {"Piece", "5", 1000, 0, 5000, 450, 450, 0, 5900}}},
        {"pack unit equal to the base unit", {{&single, "3", "", ""}}, {{"Piece", "3", 1000, 0, 3000, 0, 0, 0, 3000}}},
        {"pack size 0 keeps one loose line", {{&loose, "25", "", ""}}, {{"Piece", "25", 1000, 0, 25000, 0, 0, 0, 25000}}},
        {"the same item twice merges", {{&pens, "3", "", ""}, {&pens, "4", "", ""}},
         {{"Piece", "7", 1000, 0, 7000, 630, 630, 0, 8260}}},
        {"a flat 5.00 typed once is shared by gross",
         {{&pens, "25", "10", "5"}},
         {{"Box", "2", 10000, 400, 19600, 1764, 1764, 0, 23128}, {"Piece", "5", 1000, 100, 4900, 441, 441, 0, 5782}}},
    };
    // No case saves its order, so the cases do not build on one another and can be reordered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = newOrder();
        state.core().bindBillParty(customer);
        for (const Entry& e : c.entries) ASSERT_TRUE(enter(state, *e.item, e.qty, e.rate, e.discount).done);
        const auto& lines = state.core().lines;
        // The sizes must match before the loop indexes the expected lines, or a surplus line would
        // read past their end.
        ASSERT_EQ(lines.size(), c.lines.size());
        std::int64_t taxable = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const MadeLine& want = c.lines[i];
            EXPECT_EQ(lines[i].unit, want.unit) << i;
            EXPECT_EQ(lines[i].quantity.toString(), want.quantity) << i;
            EXPECT_EQ(lines[i].unitPricePaise, want.price) << i;
            EXPECT_EQ(lines[i].discountPaise, want.discount) << i;
            EXPECT_EQ(lines[i].taxableAmountPaise, want.taxable) << i;
            EXPECT_EQ(lines[i].cgstPaise, want.cgst) << i;
            EXPECT_EQ(lines[i].sgstPaise, want.sgst) << i;
            EXPECT_EQ(lines[i].cessPaise, want.cess) << i;
            EXPECT_EQ(lines[i].lineTotalPaise, want.total) << i;
            // The sum is taken from the expected figures and not from the editor's lines, so the
            // header check below does not repeat a mistake made in both.
            taxable += want.taxable;
        }
        // The order's header carries the totals of exactly these lines.
        const Order built = state.buildOrder(0);
        EXPECT_EQ(built.taxableAmountPaise, taxable);
        EXPECT_EQ(built.payableAmountPaise, state.core().payableAmountPaise());
    }
}

// With one piece and no tax the total is the typed rate itself. 12345 goes down to 12300 (-45),
// 12349 down to 12300 (-49), and the exact half 12350 goes up to 12400 (+50).
TEST_F(OrderEditorTest, RoundOffBringsTheTotalToTheNearestRupee) {
    const struct {
        std::string rate;
        std::int64_t roundOff;
    } cases[] = {{"123.45", -45}, {"123.50", 50}, {"123.49", -49}};
    const Item plain = stockItem("Plain", 100, "", 0, "AMOUNT", 0, "50");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto state = newOrder();
        ASSERT_TRUE(enter(state, plain, "1", c.rate).done);
        EXPECT_EQ(state.core().roundOffPaise(), 0) << "off until switched on";
        state.core().setRoundOffEnabled(true);
        EXPECT_EQ(state.core().roundOffPaise(), c.roundOff);
    }
}

// `pens` opens with 1000 pieces, so 1001 is one too many. enter answers yes to every question, so
// the sale is stopped by a refusal and not by a declined prompt.
TEST_F(OrderEditorTest, OnlySaleOrdersAreLimitedToTheStockOnHand) {
    auto sale = newOrder();
    EXPECT_EQ(enter(sale, pens, "1001").error, "Insufficient stock");
    EXPECT_TRUE(sale.core().lines.empty());
    auto purchase = newOrder("PURCHASE_ORDER");
    EXPECT_TRUE(enter(purchase, pens, "1001").done);
}

TEST_F(OrderEditorTest, AnAdvanceIsBookedOnceAndKeptThroughEdits) {
    // The advance is typed in rupees and stored in paise: "9.50" becomes 950.
    const Order order = savedOrder(customer, "3", "9.50");
    EXPECT_EQ(order.orderNum, "SO/0001") << "numbered by the server with the default prefix";
    EXPECT_EQ(order.status, "DRAFT");
    EXPECT_EQ(order.advancePaise, 950);
    EXPECT_EQ(vouchersOf("ADVANCE_RECEIVED"), 1);
    EXPECT_EQ(voucherAmount("ADVANCE_RECEIVED", order.orderNum), 950);
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", *customer.accountId), 950);

    auto state = reopen(order);
    EXPECT_EQ(state.core().received, "9.50");
    EXPECT_FALSE(state.advanceEditable());
    // The two pens merge into the stored line of three, which is why one line of 5 is expected
    // after the save.
    ASSERT_TRUE(enter(state, pens, "2").done);
    state.core().received = "500";  // what a locked field could never take: the stored advance stays
    const EditorOutcome saved = state.saveOrder();
    ASSERT_TRUE(saved.done) << saved.error;
    const Order edited = storedOrder(order.orderNum);
    EXPECT_EQ(edited.advancePaise, 950);
    EXPECT_EQ(edited.status, "DRAFT");
    EXPECT_EQ(DocumentLines::getLineItems(edited.orderEntryId, "SALE_ORDER", "c1").at(0).quantity.toString(), "5");
    EXPECT_EQ(vouchersOf("ADVANCE_RECEIVED"), 1) << "an edit books nothing";
    expectSoundBooks();
}

TEST_F(OrderEditorTest, APurchaseOrderTakesItsPrefixAndBooksNoEmptyAdvance) {
    // The prefix has to be set before the order is saved, because the save is what gives the order
    // its number.
    setConfig("order_po_prefix", "PUR");
    const Order order = savedOrder(supplier, "3", "", "PURCHASE_ORDER");
    EXPECT_EQ(order.orderNum, "PUR/0001");
    EXPECT_EQ(order.advancePaise, 0);
    EXPECT_EQ(vouchersOf("ADVANCE_PAID"), 0);
}

// The first editor lacks both a party and lines and is told about the party, so that check comes
// before the one for items.
TEST_F(OrderEditorTest, RefusedSavesSayWhyAndWriteNothing) {
    auto noParty = newOrder();
    EXPECT_EQ(noParty.saveOrder().error, "Please select billing party");
    auto noLines = newOrder();
    noLines.core().bindBillParty(customer);
    EXPECT_EQ(noLines.saveOrder().error, "Add at least one item");

    // Counted before any save that gets past the entry checks, so the comparison at the end covers
    // both failures that follow.
    const auto before = bookCounts();
    auto offline = newOrder();
    offline.core().bindBillParty(customer);
    ASSERT_TRUE(enter(offline, pens, "1").done);
    online = false;
    EXPECT_EQ(offline.saveOrder().error, "Order save failed: please connect to the internet for process order");
    // Back online, so the next failure can only come from the missing account. The same editor is
    // saved again, which also shows that a failed save leaves its party and lines usable.
    online = true;
    // The advance cannot be booked: neither the order nor its lines are left behind.
    dropAccount("CASH");
    // An advance is needed here: an order without one books no voucher, and the dropped cash
    // account would then go unnoticed.
    offline.core().received = "10";
    EXPECT_NE(offline.saveOrder().error.find("Order save failed"), std::string::npos);
    EXPECT_FALSE(offline.orderNumber.empty()) << "the issued number stays in the field";
    EXPECT_EQ(count("order_entry"), 0);
    EXPECT_EQ(count("line_item"), 0);
    EXPECT_EQ(bookCounts(), before);
}

TEST_F(OrderEditorTest, AStatusMovedOnElsewhereFailsTheSaveWhole) {
    const Order order = savedOrder(customer, "3", "");
    // This editor must be opened before the status change below, because it keeps the status it
    // was opened with and the save compares that with the stored one.
    auto stale = reopen(order);  // opened while the order was a draft
    ASSERT_TRUE(OrderStatusChange::run("c1", order, "CONFIRMED", false).outcome.done);

    // The editor now holds 3 + 4 = 7 pens, so a stored quantity of 3 proves that the refused save
    // did not replace the lines.
    ASSERT_TRUE(enter(stale, pens, "4").done);
    const EditorOutcome refused = stale.saveOrder();
    EXPECT_NE(refused.error.find("changed to CONFIRMED meanwhile"), std::string::npos) << refused.error;
    const auto lines = DocumentLines::getLineItems(order.orderEntryId, "SALE_ORDER", "c1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity.toString(), "3") << "the lines are left as they were";

    // Opened again, it keeps its new status through an edit.
    auto fresh = reopen(storedOrder(order.orderNum));
    ASSERT_TRUE(enter(fresh, pens, "4").done);
    ASSERT_TRUE(fresh.saveOrder().done);
    EXPECT_EQ(storedOrder(order.orderNum).status, "CONFIRMED");

    // The status is written straight to the table to test the lock without making an invoice. The
    // statement has no WHERE, which works because this test saves a single order.
    db().execute("UPDATE order_entry SET status = 'INVOICED'");
    auto invoiced = reopen(storedOrder(order.orderNum));
    EXPECT_NE(invoiced.saveOrder().error.find("invoiced Order cannot be modified"), std::string::npos);
}

}  // namespace
}  // namespace qv
