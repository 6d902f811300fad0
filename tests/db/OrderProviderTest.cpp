/*
 * Checks the vouchers OrderProvider posts over the life of an order's advance: money received or
 * paid with the order, its use against an invoice, and the refund when the order is cancelled. The
 * helpers run the two steps a caller must keep in order, reserving a number in VoucherNumbers and
 * then posting with it inside a transaction. The tests read back headers, legs and advance
 * balances by voucher number, and most end by having the fixture check the books as a whole. The
 * provider reads the party's advance balance when refunding, so the sequence of calls within a
 * test matters.
 */
#include "PostingFixture.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/OrderProvider.h"
#include "db/ledger/TransactionRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv::test {
namespace {

using ::testing::ElementsAre;

class OrderProviderTest : public PostingFixture {
protected:
    OrderProvider provider;

    // The financial year is left unset on the order, since the provider is given it as a separate
    // argument.
    static Order order(const std::string& number, const std::string& type, std::int64_t advance,
                       const std::optional<std::string>& mode, const std::string& status = "OPEN") {
        Order fields;
        fields.orderEntryId = "o-" + number;
        fields.companyId = "c1";
        fields.partyName = "Asha Traders";
        fields.orderNum = number;
        fields.orderType = type;
        fields.orderDate = kDocDate;
        fields.advancePaise = advance;
        fields.paymentMode = mode;
        fields.status = status;
        return Order::create(fields);
    }

    static std::string partyOf(const Order& o) {
        return o.orderType == "SALE_ORDER" ? "acc-cust" : "acc-sup";
    }

    // Each reserves its numbers, then books in one transaction, as the actions do.
    void book(const Order& o) {
        VoucherNumbers numbers("c1");
        OrderProvider::reserveAdvanceNumber(numbers, o);
        db().inTransaction(
            [&](Txn& txn) { provider.handleOrderAdvance(partyOf(o), "c1", "fy1", o, numbers, txn); });
    }
    void reverse(const Order& o) {
        VoucherNumbers numbers("c1");
        OrderProvider::reserveReversalNumber(numbers, o);
        db().inTransaction(
            [&](Txn& txn) { provider.reverseOrderAdvance(partyOf(o), "c1", "fy1", o, numbers, txn); });
    }
    // available is handed in by the test, not read from the books, so an adjustment can be posted
    // with no advance booked before it. Types other than SALE are paired with the supplier
    // account.
    void adjust(std::int64_t available, const std::string& type, std::int64_t payable) {
        const Invoice doc = invoice("d1", "INV-1", type, payable);
        VoucherNumbers numbers("c1");
        OrderProvider::reserveAdjustmentNumber(numbers, available, type, doc);
        db().inTransaction([&](Txn& txn) {
            provider.adjustAdvanceOnInvoice(available, "c1", "INV-1", type, "fy1", doc,
                                            type == "SALE" ? "acc-cust" : "acc-sup", numbers, txn);
        });
    }
};

TEST_F(OrderProviderTest, AdvanceWithAnOrderIsHeldForTheParty) {
    // The payment mode picks the money account: Cash goes to acc-CASH and Cheque to acc-BANK.
    // Received and paid advances are numbered in separate series, so both start at 0001.
    book(order("SO-1", "SALE_ORDER", 200000, "Cash"));
    book(order("PO-1", "PURCHASE_ORDER", 50000, "Cheque"));
    book(order("SO-2", "SALE_ORDER", 0, "Cash"));

    EXPECT_THAT(legsOf("ADV-R/0001"),
                ElementsAre(leg("acc-CASH", 200000, 0, nullptr, "Advance received for Order SO-1"),
                            leg("acc-CUST_ADVANCE", 0, 200000, "acc-cust",
                                "Advance Received from Customer")));
    const Json received = headerOf("ADV-R/0001");
    EXPECT_EQ(received["transaction_type"], "ADVANCE_RECEIVED");
    EXPECT_EQ(received["invoice_ref_no"], "SO-1");
    EXPECT_EQ(received["transaction_date"], kDocDate);
    EXPECT_EQ(received["description"], "Advance received for Order SO-1");
    // The mode shows up just in the account of the money leg; the header leaves it null even
    // though the order says Cash.
    EXPECT_TRUE(received["payment_mode"].is_null());

    EXPECT_THAT(legsOf("ADV-P/0001"),
                ElementsAre(leg("acc-SUP_ADVANCE", 50000, 0, "acc-sup", "Advance Paid to Supplier"),
                            leg("acc-BANK", 0, 50000, nullptr, "Cash/Bank paid")));
    EXPECT_EQ(headerOf("ADV-P/0001")["description"], "Advance Paid to supplier for Order PO-1");
    EXPECT_EQ(count("transactions"), 2);  // none for the order without an advance
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "acc-cust"), 200000);
    expectSoundBooks();
}

TEST_F(OrderProviderTest, AppliesTheSmallerOfAdvanceAndPayable) {
    struct Case {
        std::string type;
        std::int64_t available, payable;
        std::vector<Json> legs;
    };
    // The amount posted is the lower of the two figures: 50000 available against 30000 payable
    // applies 30000, and against 80000 applies 50000. A purchase mirrors a sale, debiting the
    // party and crediting the advance account.
    const std::vector<Case> cases = {
        {"SALE",
         50000,
         30000,
         {leg("acc-CUST_ADVANCE", 30000, 0, "acc-cust", "Customer Advance adjusted"),
          leg("acc-cust", 0, 30000, "acc-cust", "Advance applied to invoice")}},
        {"SALE",
         50000,
         80000,
         {leg("acc-CUST_ADVANCE", 50000, 0, "acc-cust", "Customer Advance adjusted"),
          leg("acc-cust", 0, 50000, "acc-cust", "Advance applied to invoice")}},
        {"PURCHASE",
         50000,
         30000,
         {leg("acc-sup", 30000, 0, "acc-sup", "Advance adjusted"),
          leg("acc-SUP_ADVANCE", 0, 30000, "acc-sup", "Advance applied to purchase")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " payable " + std::to_string(c.payable));
        adjust(c.available, c.type, c.payable);
        const std::string number = "ADV-A/000" + std::to_string(++n);
        EXPECT_EQ(legsOf(number), c.legs);
        EXPECT_EQ(headerOf(number)["transaction_type"], "ADVANCE_ADJUSTED");
        EXPECT_EQ(headerOf(number)["invoice_ref_no"], "INV-1");
        EXPECT_EQ(headerOf(number)["transaction_date"], kDocDate);  // the invoice's date
        EXPECT_TRUE(headerOf(number)["description"].is_null());
    }
    // With nothing available, or with a type that is neither a sale nor a purchase, no voucher is
    // posted. The calls on misc stay at one per voucher, so these two add none.
    adjust(0, "SALE", 30000);
    adjust(50000, "CREDIT_NOTE", 30000);
    EXPECT_EQ(count("transactions"), 3);
    EXPECT_EQ(misc.callCount(), 3);
    // The advance account gives up what was applied; the party's own account takes it.
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "acc-cust"), -(30000 + 50000));
    expectSoundBooks();
}

TEST_F(OrderProviderTest, CancellingRefundsTheWholeAdvance) {
    const Order sale = order("SO-1", "SALE_ORDER", 200000, "Cash");
    book(sale);
    // One day in milliseconds. It separates the refund's date, which comes from the clock, from
    // the order's own date, which the advance voucher used.
    clock.advance(86400000);
    reverse(sale.copyWith("CANCELLED"));
    // An order without a payment mode goes through the bank, both when the advance is paid and
    // when it comes back. Its refund shares the ADV-RV series with the customer's and so takes
    // 0002.
    const Order purchase = order("PO-1", "PURCHASE_ORDER", 50000, std::nullopt);
    book(purchase);
    reverse(purchase.copyWith("CANCELLED"));

    EXPECT_THAT(
        legsOf("ADV-RV/0001"),
        ElementsAre(leg("acc-CUST_ADVANCE", 200000, 0, "acc-cust", "Reverse customer advance"),
                    leg("acc-CASH", 0, 200000, nullptr, "Refund advance")));
    EXPECT_EQ(headerOf("ADV-RV/0001")["transaction_type"], "ADVANCE_REVERSED");
    EXPECT_EQ(headerOf("ADV-RV/0001")["invoice_ref_no"], "SO-1");
    EXPECT_EQ(headerOf("ADV-RV/0001")["transaction_date"], kNow + 86400000);
    EXPECT_THAT(
        legsOf("ADV-RV/0002"),
        ElementsAre(leg("acc-BANK", 50000, 0, nullptr, "Refund from supplier"),
                    leg("acc-SUP_ADVANCE", 0, 50000, "acc-sup", "Reverse supplier advance")));
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "acc-cust"), 0);
    expectSoundBooks();
}

// Part of an advance already applied to an invoice is gone from the advance account: cancelling
// the order refunds what is left, and an account that holds nothing refunds nothing.
TEST_F(OrderProviderTest, CancellingRefundsNoMoreThanTheAdvanceAccountHolds) {
    struct Case {
        Order order;
        std::string invoiceType;
        std::int64_t applied;
        std::vector<Json> refund;
    };
    // The refund is what the advance account still holds: 200000 - 150000 = 50000 for the sale and
    // 50000 - 20000 = 30000 for the purchase. The order itself still states the full advance.
    const Case cases[] = {
        {order("SO-1", "SALE_ORDER", 200000, "Cash"), "SALE", 150000,
         {leg("acc-CUST_ADVANCE", 50000, 0, "acc-cust", "Reverse customer advance"),
          leg("acc-CASH", 0, 50000, nullptr, "Refund advance")}},
        {order("PO-1", "PURCHASE_ORDER", 50000, std::nullopt), "PURCHASE", 20000,
         {leg("acc-BANK", 30000, 0, nullptr, "Refund from supplier"),
          leg("acc-SUP_ADVANCE", 0, 30000, "acc-sup", "Reverse supplier advance")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.orderNum);
        book(c.order);
        // Passing the same figure as available and payable makes the lower of the two exactly the
        // amount to apply.
        adjust(c.applied, c.invoiceType, c.applied);
        reverse(c.order.copyWith("CANCELLED"));
        EXPECT_EQ(legsOf("ADV-RV/000" + std::to_string(++n)), c.refund);
    }
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "acc-cust"), 0);
    EXPECT_EQ(TransactionRepo::getSupplierAdvanceBalance("c1", "fy1", "acc-sup"), 0);

    // Nothing left to refund: no voucher, and the account stays at nothing rather than below it.
    const std::int64_t vouchers = count("transactions");
    reverse(order("SO-1", "SALE_ORDER", 200000, "Cash", "CANCELLED"));
    EXPECT_EQ(count("transactions"), vouchers);
    EXPECT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", "acc-cust"), 0);
    expectSoundBooks();
}

TEST_F(OrderProviderTest, InvoicedOrBilledOrderKeepsItsAdvance) {
    for (const std::string status : {"INVOICED", "BILLED"}) {
        SCOPED_TRACE(status);
        try {
            // Nothing was booked, so the account is empty. A cancelled order in that state passes
            // without a voucher, as the test above shows, but these statuses raise an error, so
            // the status is judged before the balance. The zero calls on misc show that the
            // refusal also precedes any numbering.
            reverse(order("SO-1", "SALE_ORDER", 200000, "Cash", status));
            ADD_FAILURE() << "refund was accepted";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Cannot reverse advance for invoiced/billed order");
        }
    }
    EXPECT_EQ(misc.callCount(), 0);
    EXPECT_EQ(count("transactions"), 0);
}

TEST_F(OrderProviderTest, MissingAdvanceAccountRefusesTheAdvance) {
    dropAccount("CUST_ADVANCE");
    // EXPECT_THROW does not look at the message, so the inner handler compares it and throws again
    // to let the outer check see the exception.
    EXPECT_THROW(
        {
            try {
                book(order("SO-1", "SALE_ORDER", 200000, "Cash"));
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "Account CUST_ADVANCE not found");
                throw;
            }
        },
        std::exception);
    // The failed posting must leave no header behind without its legs.
    EXPECT_EQ(count("transactions"), 0);
}

}  // namespace
}  // namespace qv::test
