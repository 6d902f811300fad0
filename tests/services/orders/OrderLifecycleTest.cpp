// What happens to an order after it is saved: status changes with the advance returned on
// cancellation, and conversion into a posted invoice with the advance adjusted through its voucher;
// then a random mix of all of it against a replay of the books.
#include "OrderFixture.h"

#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/stock/StockLedger.h"
#include "services/challans/ChallanSteps.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderStatusChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace qv {
namespace {

class OrderLifecycleTest : public test::OrderFixture {};

// A draft purchase order is offered ORDERED in the place where a draft sale order is offered
// DRAFT. INVOICED and CANCELLED offer only themselves, so neither can be left through the menu.
TEST_F(OrderLifecycleTest, StatusMenuFollowsTheOrdersSide) {
    EXPECT_EQ(OrderStatusChange::statusesOffered("DRAFT", "SALE_ORDER"),
              (std::vector<std::string>{"DRAFT", "CONFIRMED", "CANCELLED"}));
    EXPECT_EQ(OrderStatusChange::statusesOffered("DRAFT", "PURCHASE_ORDER"),
              (std::vector<std::string>{"ORDERED", "CONFIRMED", "CANCELLED"}));
    EXPECT_EQ(OrderStatusChange::statusesOffered("INVOICED", "SALE_ORDER"), (std::vector<std::string>{"INVOICED"}));
    EXPECT_EQ(OrderStatusChange::statusesOffered("CANCELLED", "PURCHASE_ORDER"), (std::vector<std::string>{"CANCELLED"}));
    // The question depends on the advance alone here, so an otherwise empty order will do: 50000
    // paise reads as 500.00.
    Order withAdvance;
    withAdvance.advancePaise = 50000;
    EXPECT_EQ(OrderStatusChange::advanceQuestion(withAdvance),
              "Do you want to return the advance received on this order of 500.00.\nProceed yes to Settled Advance?");
}

TEST_F(OrderLifecycleTest, CancellingReturnsTheAdvanceOnceOrKeepsIt) {
    // The two orders belong to different customers because advances are held per party. On one
    // account the kept 300.00 would blur the check that the returned 500.00 is gone.
    const Order returned = savedOrder(customer, "2", "500");
    const Order kept = savedOrder(gujaratCustomer, "2", "300");
    const SaveResult cancel = OrderStatusChange::run("c1", returned, "CANCELLED", true);
    ASSERT_TRUE(cancel.outcome.done) << cancel.outcome.error;
    EXPECT_EQ(cancel.outcome.success, "Order #" + returned.orderNum + " updated to CANCELLED");
    EXPECT_EQ(voucherAmount("ADVANCE_REVERSED", returned.orderNum), 50000);
    EXPECT_EQ(customerAdvance(customer), 0) << "the returned advance no longer counts";

    // The same card clicked again acts on the order as it was: refused, nothing booked twice.
    const SaveResult again = OrderStatusChange::run("c1", returned, "CANCELLED", true);
    EXPECT_FALSE(again.outcome.done);
    EXPECT_NE(again.outcome.error.find("is already CANCELLED"), std::string::npos) << again.outcome.error;
    EXPECT_EQ(vouchersOf("ADVANCE_REVERSED"), 1);

    // With false the order is cancelled but its advance stays with the customer, so the count of
    // reversal vouchers remains at one.
    ASSERT_TRUE(OrderStatusChange::run("c1", kept, "CANCELLED", false).outcome.done);
    EXPECT_EQ(storedOrder(kept.orderNum).status, "CANCELLED");
    EXPECT_EQ(customerAdvance(gujaratCustomer), 30000) << "kept on the party's advance account";
    EXPECT_EQ(vouchersOf("ADVANCE_REVERSED"), 1);
    expectSoundBooks();
}

// Advances are pooled per party and not tied to their order. Twelve pens cost 120.00 plus 18 %
// tax, 141.60, so converting the second order uses its own 100.00 and 41.60 of the first one's. Of
// the 200.00 held 58.40 is left, and cancelling the first order returns that instead of its full
// 100.00.
TEST_F(OrderLifecycleTest, AnAdvancePartlySpentOnAnotherInvoiceIsReturnedOnlyAsFarAsItIsLeft) {
    const Order first = savedOrder(customer, "1", "100");
    const Order second = savedOrder(customer, "12", "100");
    ASSERT_TRUE(convert(second).outcome.done);  // 141.60 taken from the 200.00 held
    ASSERT_EQ(customerAdvance(customer), 20000 - second.payableAmountPaise);
    ASSERT_TRUE(OrderStatusChange::run("c1", first, "CANCELLED", true).outcome.done);
    EXPECT_EQ(voucherAmount("ADVANCE_REVERSED", first.orderNum), 20000 - second.payableAmountPaise);
    EXPECT_EQ(customerAdvance(customer), 0);
    expectSoundBooks();
}

TEST_F(OrderLifecycleTest, AReturnThatCannotBeNumberedLeavesTheOrderAsItWas) {
    const Order order = savedOrder(customer, "2", "500");
    // Counted after the order is saved, since its own advance is already in the books by then.
    const auto before = bookCounts();
    // Returning an advance books a voucher that needs a number, so a failing number service stops
    // the cancellation. The status must stay DRAFT as well, or the order would be cancelled with
    // its advance still held.
    misc.failWith("offline");
    const SaveResult failed = OrderStatusChange::run("c1", order, "CANCELLED", true);
    misc.succeed();
    EXPECT_EQ(failed.outcome.error, "Failed to update order status: offline");
    EXPECT_EQ(storedOrder(order.orderNum).status, "DRAFT");
    EXPECT_EQ(bookCounts(), before);
}

TEST_F(OrderLifecycleTest, ConversionPostsTheInvoiceAndAdjustsTheAdvanceOnce) {
    // An out-of-state order: the invoice is taxed where the order was (IGST) and placed in Gujarat.
    const Order order = savedOrder(gujaratCustomer, "12", "50");
    // Without this check an order taxed as in-state would let the IGST comparison below pass as
    // zero against zero.
    ASSERT_GT(order.igstPaise, 0);
    const Decimal stockBefore = StockLedger::getAvailableStock(pens.itemId, "c1");

    const SaveResult converted = convert(order);
    ASSERT_TRUE(converted.outcome.done) << converted.outcome.error;
    EXPECT_EQ(converted.outcome.success, "Order converted to SALE successfully");
    // The invoice is found through the order's number, which it carries as its reference.
    const Invoice invoice = *InvoiceRepo::getInvoiceByRefNumber(order.orderNum, "SALE", "c1");
    EXPECT_EQ(invoice.status, "POSTED");
    EXPECT_EQ(invoice.docNumber, std::optional<std::string>("INV/0001")) << "an empty prefix setting falls back";
    EXPECT_EQ(invoice.paymentPaise, 0) << "the advance reaches the invoice only through its adjustment";
    EXPECT_EQ(invoice.placeOfSupply, std::optional<std::string>("24"));
    EXPECT_EQ(invoice.igstPaise, order.igstPaise);
    EXPECT_EQ(invoice.payableAmountPaise, order.payableAmountPaise);
    EXPECT_EQ(vouchersOf("ADVANCE_ADJUSTED"), 1);
    // The adjustment voucher refers to the invoice number, whereas the voucher that returns an
    // advance refers to the order number.
    EXPECT_EQ(voucherAmount("ADVANCE_ADJUSTED", *invoice.docNumber), 5000);
    EXPECT_EQ(customerAdvance(gujaratCustomer), 0);
    // The payable is 14160 and the advance paid 5000 of it, so 9160 stays on the customer's own
    // account.
    EXPECT_EQ(partyBalance(gujaratCustomer), invoice.payableAmountPaise - 5000);
    EXPECT_EQ(storedOrder(order.orderNum).status, "INVOICED");
    // Twelve pens are entered as one box and two pieces, yet the stock must fall by 12 because it
    // is kept in pieces.
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), stockBefore - Decimal::parseOrThrow("12"));

    // Converts from the same outdated copy of the order. The existing invoice stops it, so the
    // advance is not adjusted a second time.
    const SaveResult twice = convert(order);
    EXPECT_EQ(twice.outcome.error, "SALE invoice already exists (#" + *invoice.docNumber + ")");
    EXPECT_EQ(vouchersOf("ADVANCE_ADJUSTED"), 1);
    expectSoundBooks();
}

TEST_F(OrderLifecycleTest, APurchaseOrderIsBilledAndALargerAdvanceIsAppliedUpToThePayable) {
    const Order order = savedOrder(supplier, "1", "1000", "PURCHASE_ORDER");
    // Makes sure that the advance really exceeds the payable. Otherwise the remainder checked
    // below would not show that only the payable was applied.
    ASSERT_LT(order.payableAmountPaise, 100000);
    const SaveResult converted = convert(order);
    ASSERT_TRUE(converted.outcome.done) << converted.outcome.error;
    EXPECT_EQ(storedOrder(order.orderNum).status, "BILLED");
    EXPECT_EQ(InvoiceRepo::getInvoiceByRefNumber(order.orderNum, "PURCHASE", "c1")->docNumber,
              std::optional<std::string>("BIL/0001"));
    // What the bill did not use stays held as the supplier's advance and is not lost with the
    // conversion.
    EXPECT_EQ(supplierAdvance(supplier), 100000 - order.payableAmountPaise);
    expectSoundBooks();
}

TEST_F(OrderLifecycleTest, AFailedConversionLeavesNoInvoiceAndTheOrderOpen) {
    // The order carries no advance, so the failure comes from numbering the invoice and not from
    // an adjustment voucher.
    const Order order = savedOrder(customer, "2", "");
    const auto before = bookCounts();
    misc.failWith("number service down");
    const SaveResult failed = convert(order);
    misc.succeed();
    EXPECT_EQ(failed.outcome.error, "Failed to convert order to SALE: number service down");
    EXPECT_EQ(count("invoice"), 0);
    EXPECT_EQ(bookCounts(), before);
    EXPECT_EQ(storedOrder(order.orderNum).status, "DRAFT");
}

// An order taken while the stock held it (10 in stock, 8 ordered) is converted after a challan took
// 5 out: the goods going out are held to the stock as posting a draft sale holds them. A refusal or
// a "no" converts nothing and spends no number. A purchase order brings its goods in, and is
// converted without a question however short the stock is.
TEST_F(OrderLifecycleTest, AnOrderConvertedPastTheStockIsHeldAsAPostedSaleIs) {
    // One conversion with its setting and answer, and what should come of it. An empty refusal
    // means that no error text is given, which is also the case when the question is declined.
    struct Case {
        const char* name;
        bool negativeAllowed;
        bool answer;  // to the minimum-stock question
        const char* refusal;
        bool converted;
        bool asked;
        const char* stockAfter;
        // Defaults to false, so the sale rows can leave it out.
        bool purchase = false;
    };
    // Each item starts at 10 and the challan takes 5, so 5 are left. Converting the sale of 8
    // gives 5 - 8 = -3, and converting the purchase gives 5 + 8 = 13. The first case would answer
    // yes, which shows that a refusal is not a question that can be accepted.
    const std::vector<Case> cases = {
        {"negative stock off", false, true, ItemEntryFlow::kInsufficientStock, false, false, "5"},
        {"negative stock allowed, the question declined", true, false, "", false, true, "5"},
        {"negative stock allowed, the question accepted", true, true, "", true, true, "-3"},
        {"a purchase order, negative stock off", false, false, "", true, false, "13", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off again for every case, since an earlier one may have left it on. The order
        // is then taken under the strict rule, which 8 out of 10 meets.
        setConfig("item_allow_negative_stock", "false");
        // A new item per case keeps the stock figures independent of the cases before it.
        const Item cement = stockItem("Cement " + std::to_string(++n), 30000, "", 1, "AMOUNT", 1800, "10");
        auto state = newOrder(c.purchase ? "PURCHASE_ORDER" : "SALE_ORDER");
        state.core().bindBillParty(c.purchase ? supplier : customer);
        ASSERT_TRUE(enter(state, cement, "8").done);
        ASSERT_TRUE(state.saveOrder().done);
        const Order order = storedOrder(state.orderNumber);
        // The challan goes out to the customer in the purchase case too, so all cases start the
        // conversion from the same 5 pieces.
        auto challan = test::ChallanSteps::newChallan(company, customer, kDocDate, "OUTWARD");
        ASSERT_TRUE(test::ChallanSteps::enter(challan, cement, "5").done);
        test::ChallanSteps::save(challan);
        setConfig("item_allow_negative_stock", c.negativeAllowed ? "true" : "false");
        // Both counts are taken after the order and the challan are saved, so that only the
        // conversion can change them.
        const auto books = bookCounts();
        const int calls = misc.callCount();

        bool asked = false;
        // The callback notes that it was called, which tells a declined question apart from a
        // refusal that never asked.
        const SaveResult result = OrderConversion::run(company, order, [&](const std::string&, const std::string&) {
            asked = true;
            return c.answer;
        });
        EXPECT_EQ(result.outcome.error, c.refusal);
        EXPECT_EQ(result.outcome.done, c.converted);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(StockLedger::availableStock(db(), "c1", cement.itemId).toString(), c.stockAfter);
        const std::string convertedStatus = c.purchase ? "BILLED" : "INVOICED";
        EXPECT_EQ(storedOrder(order.orderNum).status, c.converted ? convertedStatus : order.status);
        // Only cases that convert nothing are held to unchanged counts, as a conversion takes a
        // number and books entries.
        if (!c.converted) {
            EXPECT_EQ(misc.callCount(), calls) << "no number is spent";
            EXPECT_EQ(bookCounts(), books);
        }
    }
    expectSoundBooks();
}

// A card left stale by a change made since (its order cancelled, the advance kept) is refused on
// the stored order before the server is asked for any number, whether converted or cancelled
// again with the advance returned.
TEST_F(OrderLifecycleTest, AStaleCardIsRefusedBeforeANumberIsAsked) {
    const Order order = savedOrder(customer, "2", "500");
    // The local copy still says DRAFT after this. The advance is kept on purpose, so the second
    // cancellation below still has 500.00 it could return and would need a voucher number for it.
    ASSERT_TRUE(OrderStatusChange::run("c1", order, "CANCELLED", false).outcome.done);
    const auto books = bookCounts();
    const int calls = misc.callCount();
    const SaveResult converted = convert(order);
    const SaveResult cancelled = OrderStatusChange::run("c1", order, "CANCELLED", true);
    // Both actions must fail with the same message, which comes from the stored status and not
    // from the copy passed in.
    for (const SaveResult* refused : {&converted, &cancelled}) {
        EXPECT_FALSE(refused->outcome.done);
        EXPECT_NE(refused->outcome.error.find("is already CANCELLED"), std::string::npos) << refused->outcome.error;
    }
    EXPECT_EQ(misc.callCount(), calls) << "no number is spent";
    EXPECT_EQ(bookCounts(), books);
    EXPECT_EQ(count("invoice"), 0);
}

// Random orders of both sides, some converted, some cancelled with or without the advance
// returned, some edited: the vouchers balance, every party's advance and ledger balance and every
// item's stock are what a replay of those actions says.
TEST_F(OrderLifecycleTest, RandomOrdersKeepTheBooksAsAReplaySaysTheyShouldBe) {
    // The seed is fixed and the draws use plain remainders, whose results are the same on every
    // standard library, unlike those of the distribution classes. A failing step can thus be
    // repeated, but adding or removing a draw changes all the steps after it.
    std::mt19937 random(20260315);
    test::AdvanceReplay books;
    Decimal stock = StockLedger::getAvailableStock(pens.itemId, "c1");
    // Orders that can still be acted on. Converted and cancelled ones are taken out, because a
    // further action on them would be refused and fail the test.
    std::vector<Order> open;

    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // 0 takes a new order, 1 converts, 2 cancels and 3 edits. With nothing open only a new
        // order is possible.
        const int action = open.empty() ? 0 : int(random() % 4);
        if (action == 0) {
            const bool sale = random() % 3 != 0;
            const Party& party = sale ? (random() % 2 ? customer : gujaratCustomer) : supplier;
            const std::string qty = std::to_string(1 + random() % 5);
            // About half the orders have no advance; the others get whole rupees from 0 to 199,
            // which can be more than a small order's payable.
            const std::string adv = random() % 2 ? std::to_string(random() % 200) : "";
            const Order order = savedOrder(party, qty, adv, sale ? "SALE_ORDER" : "PURCHASE_ORDER");
            books.saved(*party.accountId, order);
            open.push_back(order);
            continue;
        }
        const std::size_t pick = random() % open.size();
        // A copy and not a reference, since the element is erased or replaced before the step
        // ends.
        const Order order = open[pick];
        const std::string& account = *partyOf(order).accountId;
        if (action == 1) {
            ASSERT_TRUE(convert(order).outcome.done);
            // The replay works only from the order's amounts. With 5000 held and three pens at
            // 3540, it applies 3540, keeps 1460 as advance and leaves the party's balance
            // unchanged.
            books.converted(account, order);
            const Decimal quantity = orderedQuantity(order);
            // Stock moves only on conversion, out for a sale and in for a purchase. Saving,
            // editing and cancelling an order leave it alone.
            stock = order.orderType == "SALE_ORDER" ? stock - quantity : stock + quantity;
            open.erase(open.begin() + std::ptrdiff_t(pick));
        } else if (action == 2) {
            const bool giveBack = random() % 2;
            ASSERT_TRUE(OrderStatusChange::run("c1", order, "CANCELLED", giveBack).outcome.done);
            // The replay takes back no more than the party still holds, as conversions of its
            // other orders may have used part of this advance.
            books.cancelled(account, order, giveBack);
            open.erase(open.begin() + std::ptrdiff_t(pick));
        } else {
            auto state = reopen(order);
            ASSERT_TRUE(enter(state, pens, "1").done);
            ASSERT_TRUE(state.saveOrder().done);
            // The edit adds a pen and so raises the payable, and a later conversion is replayed
            // from this copy, so it must be read again. The replay itself is not told, because an
            // edit leaves the advance as it was.
            open[pick] = storedOrder(order.orderNum);
        }
    }
    expectSoundBooks();
    // The books are compared once, after all steps, so a mismatch here can stem from any of them.
    expectParties(books);
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), stock);
}

}  // namespace
}  // namespace qv
