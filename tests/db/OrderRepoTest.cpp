/*
 * Checks how OrderRepo stores, finds, edits and deletes orders. Writes that take a Txn run inside
 * a transaction opened by the test, while lookups and deletion are called directly. The tests
 * share the fixture's database, clock and marker, the last of which records the companies whose
 * data changed. Deleted orders vanish from lists, searches and lookups but still occupy their
 * number, and a number is unique per company, order type and year, so lookups also need a date.
 */
#include "db/documents/OrderRepo.h"

#include "DocRepoTestSupport.h"
#include "db/DbError.h"
#include "db/DbWrite.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class OrderRepoTest : public test::DocRepoTest {
protected:
    // The number is derived from the id, so order a is SO/a. Tests of clashes and of repeated
    // yearly numbers overwrite it afterwards.
    Order order(const std::string& id, std::int64_t orderDate, const std::string& status = "DRAFT",
                const std::string& orderType = "SALE_ORDER") {
        Order fields;
        fields.orderEntryId = id;
        fields.companyId = "c1";
        test::fillParties(fields, "Saved " + id);
        fields.fyId = "fy1";
        fields.orderNum = "SO/" + id;
        fields.orderType = orderType;
        fields.orderDate = orderDate;
        fields.status = status;
        fields.deviceId = "maker";
        return Order::create(fields);
    }

    std::int64_t store(const Order& doc) {
        return db().inTransaction([&](Txn& txn) { return OrderRepo::addOrder(txn, doc); });
    }

    static std::vector<std::string> ids(const std::vector<Order>& docs) {
        std::vector<std::string> out;
        for (const Order& d : docs) out.push_back(d.orderEntryId);
        return out;
    }
};

TEST_F(OrderRepoTest, OneListAcrossYearsNewestFirstInPagesOfFive) {
    // i is 64-bit because the last date, 6 * 400,000,000 = 2,400,000,000, does not fit a 32-bit
    // int.
    for (std::int64_t i = 1; i <= 6; ++i) store(order(std::to_string(i), i * 400'000'000));  // spans both years
    store(order("po", 9, "DRAFT", "PURCHASE_ORDER"));
    OrderRepo::deleteOrder("3", "c1");

    EXPECT_EQ(ids(OrderRepo::getAllByOffset("SALE_ORDER", "c1", 0)),
              (std::vector<std::string>{"6", "5", "4", "2", "1"}));
    // The offset counts pages of five, not rows: the five orders left fill page 0, so page 1 is
    // empty. Taken as a row offset, 1 would return four orders.
    EXPECT_TRUE(OrderRepo::getAllByOffset("SALE_ORDER", "c1", 1).empty());
}

TEST_F(OrderRepoTest, SearchFindsStatusNumberAndCurrentPartyName) {
    Order confirmed = order("a", 100, "CONFIRMED");
    Order renamed = order("b", 200);
    renamed.partyId = "p1";  // saved as "Saved b", the master now says "Asha Traders"
    Order orphan = order("c", 300);
    for (const Order& doc : {confirmed, renamed, orphan}) store(doc);

    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    // The text is looked for in status, number and party name. Once an order is tied to a master
    // party, the master's name replaces the saved one, so "Saved b" finds nothing; order c has no
    // such match and keeps its saved name. The % is an ordinary character, and results come newest
    // first.
    for (const Case& c : std::vector<Case>{{"CONF", {"a"}},
                                           {"Asha", {"b"}},
                                           {"Saved b", {}},
                                           {"Saved c", {"c"}},
                                           {"SO/%", {}},
                                           {"SO/", {"c", "b", "a"}}}) {
        EXPECT_EQ(ids(OrderRepo::searchOrders(c.text, "SALE_ORDER", "c1")), c.found) << c.text;
    }
    EXPECT_EQ(OrderRepo::searchOrders("Asha", "SALE_ORDER", "c1").at(0).partyName, "Asha Traders");
    EXPECT_EQ(OrderRepo::searchOrders("Saved c", "SALE_ORDER", "c1").at(0).partyName, "Saved c");
}

TEST_F(OrderRepoTest, NumberLookupIgnoresCaseAndDeletedOrdersKeepTheirNumber) {
    store(order("12", 100));
    store(order("13", 100));
    OrderRepo::deleteOrder("13", "c1");

    ASSERT_TRUE(OrderRepo::getOrderByNumber("so/12", "c1", 100));
    EXPECT_EQ(OrderRepo::getOrderByNumber("so/12", "c1", 100)->orderEntryId, "12");
    EXPECT_FALSE(OrderRepo::getOrderByNumber("SO/13", "c1", 100));
    EXPECT_FALSE(OrderRepo::getOrderByNumber("SO/12", "c2", 100));
    // The deleted order is hidden from the lookup above but still blocks its number, within its
    // own type and year.
    EXPECT_TRUE(OrderRepo::checkOrderExists("SALE_ORDER", "SO/13", "c1", "fy1"));
    EXPECT_FALSE(OrderRepo::checkOrderExists("PURCHASE_ORDER", "SO/13", "c1", "fy1"));
    // Numbers restart every year: last year's SO/13 leaves the number free in the next.
    EXPECT_FALSE(OrderRepo::checkOrderExists("SALE_ORDER", "SO/13", "c1", "fy2"));
}

// Numbers restart every year: a document names the latest order of the number dated on or before
// it, so an April invoice still takes up a March order.
TEST_F(OrderRepoTest, NumberLookupFindsTheOrderOfTheDocumentsDate) {
    Order last = order("last", 900'000'000);
    Order current = order("this", 1'200'000'000);
    // A different year is what allows both orders to be stored under SO/0001.
    current.fyId = "fy2";
    last.orderNum = current.orderNum = "SO/0001";
    store(last);
    store(current);
    struct Case {
        std::int64_t documentDate;
        const char* found;  // "" for none
    };
    // The latest order dated on or before the document wins, the day itself included: 900,000,000
    // finds last while one millisecond less finds nothing, and last holds until 1,200,000,000.
    for (const Case& c : std::vector<Case>{{899'999'999, ""},
                                           {900'000'000, "last"},
                                           {1'100'000'000, "last"},  // next year, before its own order
                                           {1'200'000'000, "this"},
                                           {1'900'000'000, "this"}}) {
        const auto found = OrderRepo::getOrderByNumber("so/0001", "c1", c.documentDate);
        EXPECT_EQ(found ? found->orderEntryId : "", c.found) << c.documentDate;
    }
}

TEST_F(OrderRepoTest, AddMarksAndRefusesADuplicateNumber) {
    EXPECT_EQ(store(order("a", 100)), 1);
    Order clash = order("b", 100);
    clash.orderNum = "SO/a";
    EXPECT_THROW(store(clash), DbError);
    // One mark for two attempts: the refused order leaves neither a mark nor a row.
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});
    EXPECT_EQ(db().query("SELECT order_entry_id FROM order_entry").size(), 1u);
}

TEST_F(OrderRepoTest, EditAppliesOnlyWhenTheStoredStatusMatches) {
    store(order("a", 100, "CONFIRMED"));
    // The stored order is CONFIRMED, so an edit still carrying DRAFT must change nothing. Both
    // edits run in one transaction and the stale one does not stop the second.
    Order stale = order("a", 100, "DRAFT");
    stale.notes = "stale";
    Order edited = order("a", 500, "CONFIRMED");
    edited.shipPartyName = "Godown";
    edited.partyState = "Goa";
    edited.advancePaise = 700;
    edited.orderNum = "CHANGED";
    db().inTransaction([&](Txn& txn) {
        OrderRepo::updateOrder(txn, stale, "c1");
        OrderRepo::updateOrder(txn, edited, "c1");
    });

    // Found under the old number, so an edit does not change orderNum. The date asked for is 500
    // because the edit moved the order there; a lookup at 100 would come before it.
    Order stored = *OrderRepo::getOrderByNumber("SO/a", "c1", 500);
    EXPECT_FALSE(stored.notes);
    EXPECT_EQ(stored.shipPartyName, "Godown");
    EXPECT_EQ(stored.partyState, "Goa");
    EXPECT_EQ(stored.orderDate, 500);
    EXPECT_EQ(stored.advancePaise, 700);
    // Goes from 1 to 2 for the one edit that applied. The device becomes that of the editing
    // machine, not the maker stored at first.
    EXPECT_EQ(stored.syncVersion, 2);
    EXPECT_EQ(stored.deviceId, "here");
}

TEST_F(OrderRepoTest, StatusChangeSkipsDeletedOrders) {
    store(order("a", 100));
    store(order("b", 100));
    OrderRepo::deleteOrder("b", "c1");
    // Storing and deleting have marked the company already, so the list is emptied to show that a
    // status change by itself adds no mark.
    marker.marked.clear();
    clock.set(5'000'000);

    db().inTransaction([&](Txn& txn) {
        // The return value is the number of rows changed: 0 for a deleted order or for the wrong
        // company, without an error.
        EXPECT_EQ(OrderRepo::updateOrderStatus(txn, "a", "INVOICED", "c1"), 1);
        EXPECT_EQ(OrderRepo::updateOrderStatus(txn, "b", "INVOICED", "c1"), 0);
        EXPECT_EQ(OrderRepo::updateOrderStatus(txn, "a", "INVOICED", "c2"), 0);
    });
    EXPECT_EQ(column("order_entry", "order_entry_id", "a", "status"), "INVOICED");
    EXPECT_EQ(column("order_entry", "order_entry_id", "a", "updated_at"), 5'000'000);
    EXPECT_EQ(column("order_entry", "order_entry_id", "a", "sync_version"), 2);
    EXPECT_EQ(column("order_entry", "order_entry_id", "b", "status"), "DRAFT");
    EXPECT_TRUE(marker.marked.empty());
}

TEST_F(OrderRepoTest, RefusalInsideTheCallersActionRollsBackHeaderAndStatusChange) {
    store(order("a", 100));
    marker.marked.clear();
    Order clash = order("b", 200);
    clash.orderNum = "SO/a";
    EXPECT_THROW(DbWrite::run("c1",
                              [&] {
                                  // The status change succeeds first and the duplicate number
                                  // fails after it, so the checks below prove that the transaction
                                  // undoes work already done. DbWrite::run must pass the error on
                                  // and leave the company unmarked.
                                  db().inTransaction([&](Txn& txn) {
                                      OrderRepo::updateOrderStatus(txn, "a", "CONFIRMED", "c1");
                                      OrderRepo::addOrder(txn, clash);
                                  });
                              }),
                 DbError);
    EXPECT_EQ(column("order_entry", "order_entry_id", "a", "status"), "DRAFT");
    EXPECT_EQ(column("order_entry", "order_entry_id", "b", "status"), "<no row>");
    EXPECT_TRUE(marker.marked.empty());
}

}  // namespace
}  // namespace qv
