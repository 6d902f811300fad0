/*
 * Pins how an order becomes a JSON row and is read back, and what creating or copying one changes.
 * Every test starts from the same filled-in sample and alters the fields it is about, so a failure
 * points at those fields. Reading is lenient for amounts and status but strict for dates. Writing
 * leaves the times exactly as the record holds them.
 */
#include "domain/Order.h"

#include "DocRecordTestSupport.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class OrderTest : public test::FixedClockTest {
protected:
    static Order sample() {
        Order r;
        r.orderEntryId = "ord-1";
        r.companyId = "c-1";
        r.fyId = "fy-2024";
        test::fillParties(r);
        r.orderNum = "SO/24/0002";
        r.orderType = "SALE_ORDER";
        r.orderDate = 1'716'000'000'000;
        r.dueDate = 1'717'000'000'000;
        // The amounts agree with each other: 50000 less 1000 discount is 49000 taxable, 18% of
        // that is 8820 IGST, the two make 57820, and a round-off of -20 leaves 57800 payable.
        r.subtotalPaise = 50000;
        r.discountPaise = 1000;
        r.taxableAmountPaise = 49000;
        r.cgstPaise = 0;
        r.sgstPaise = 0;
        r.igstPaise = 8820;
        r.cessPaise = 0;
        r.roundOffPaise = -20;
        r.grandTotalPaise = 57820;
        r.payableAmountPaise = 57800;
        r.advancePaise = 10000;
        r.notes = "Advance by cheque";
        r.paymentMode = "Cheque";
        r.placeOfSupply = "27";
        r.status = "CONFIRMED";
        r.isDeleted = 0;
        r.createdAt = 1'716'000'100'000;
        r.updatedAt = 1'716'000'200'000;
        r.syncVersion = 5;
        r.deviceId = "dev-A";
        return r;
    }
};

TEST_F(OrderTest, RoundTripsWithTimesAsHeldInColumnOrder) {
    const Order order = sample();
    const Json j = order.toJson();
    // The order of the keys is compared as well as their names, so moving a column in toJson fails
    // here even if every value is still written.
    std::vector<std::string> expected = {"order_entry_id", "company_id", "fy_id"};
    const auto& parties = test::partyKeysInColumnOrder();
    expected.insert(expected.end(), parties.begin(), parties.end());
    for (const char* k : {"order_num", "order_type", "order_date", "due_date", "subtotal_paise", "discount_paise",
                          "cgst_paise", "sgst_paise", "igst_paise", "cess_paise", "taxable_amount_paise",
                          "advance_paise", "round_off_paise", "grand_total_paise", "payable_amount_paise", "notes",
                          "payment_mode", "status", "place_of_supply", "is_deleted", "created_at", "updated_at",
                          "sync_version", "device_id"})
        expected.push_back(k);
    EXPECT_EQ(test::keysOf(j), expected);
    EXPECT_EQ(Order::fromJson(j), order);

    Order unset = order;
    // A zero creation time is written as 0, not filled from the clock, and an unset payment mode
    // comes back unset.
    unset.createdAt = 0;
    unset.paymentMode.reset();
    EXPECT_EQ(unset.toJson()["created_at"], 0);
    EXPECT_EQ(Order::fromJson(unset.toJson()), unset);
}

TEST_F(OrderTest, ANullStatusReadsAndWritesAsEmptyText) {
    Json row = sample().toJson();
    row["status"] = nullptr;
    const Order order = Order::fromJson(row);
    EXPECT_EQ(order.status, "");
    EXPECT_EQ(order.toJson()["status"], "");
    row.erase("status");
    EXPECT_EQ(Order::fromJson(row).status, "");
    row["status"] = 2;
    EXPECT_EQ(Order::fromJson(row).status, "2");
}

TEST_F(OrderTest, ReadsLenientAmountsButRefusesDatesThatAreNotIntegers) {
    Json row = sample().toJson();
    row["advance_paise"] = "2500";
    // The fraction is cut off, not rounded: 99.99 reads as 99.
    row["grand_total_paise"] = 99.99;
    row.erase("order_num");
    row.erase("due_date");
    const Order order = Order::fromJson(row);
    EXPECT_EQ(order.advancePaise, 2500);
    EXPECT_EQ(order.grandTotalPaise, 99);
    EXPECT_EQ(order.orderNum, "null");
    EXPECT_EQ(order.dueDate, 0);

    // Each date is spoiled alone in a fresh row, so one refusal can't hide another that is
    // missing.
    for (const char* key : {"order_date", "due_date", "created_at", "updated_at"}) {
        Json bad = sample().toJson();
        bad[key] = "2024-05-18";
        EXPECT_THROW(Order::fromJson(bad), AppError) << key;
    }
}

TEST_F(OrderTest, CreateAndCopyWithKeepWhatTheyShould) {
    Order fields = sample();
    // Both values differ from what create sets, so the reset to 0 and 1 shows up.
    fields.isDeleted = 1;
    fields.syncVersion = 7;
    const Order made = Order::create(fields);
    EXPECT_EQ(made.isDeleted, 0);
    EXPECT_EQ(made.syncVersion, 1);
    EXPECT_EQ(made.status, "CONFIRMED");  // the caller's status stands
    EXPECT_EQ(made.createdAt, fields.createdAt);
    EXPECT_EQ(made.updatedAt, fields.updatedAt);

    const Order cancelled = sample().copyWith("CANCELLED");
    Order expected = sample();
    expected.status = "CANCELLED";
    EXPECT_EQ(cancelled, expected);  // id, amounts, advance, sync version and times unchanged
}

}  // namespace
}  // namespace qv
