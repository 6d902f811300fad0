/*
 * Posts invoices through InvoiceProvider and compares the vouchers written with the exact legs
 * expected, in order. An invoice is stored with its lines first, then post() reserves the numbers,
 * reads the lines back and writes the vouchers and stock movements in one transaction. An amount
 * paid with the invoice becomes a second voucher with its own number. Amounts are in paise, and
 * the tests end by checking that the books as a whole are sound.
 */
#include "PostingFixture.h"
#include "base/AppError.h"
#include "db/documents/DocumentLines.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/InvoiceProvider.h"
#include "db/stock/StockLedger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class InvoiceProviderTest : public PostingFixture {
protected:
    InvoiceProvider provider;

    // Reserves its numbers, then posts in one transaction, as the posting action does.
    void post(const Invoice& doc, const std::string& partyAccount = "acc-cust") {
        // Numbers are reserved before the transaction opens, so a failure to get one is met before
        // anything is written.
        VoucherNumbers numbers("c1");
        InvoiceProvider::reserveNumbers(numbers, doc.docType, doc);
        db().inTransaction([&](Txn& txn) {
            // The number is dereferenced, so the document must carry one. The lines come from the
            // database through the same transaction, so storeInvoice has to run before post().
            provider.performInvoiceEvent("c1", *doc.docNumber, doc.docType, doc.fyId, doc,
                                         DocumentLines::getLineItemsByTxn(txn, doc.docId, doc.docType, "c1"),
                                         partyAccount, numbers, txn);
        });
    }
};

TEST_F(InvoiceProviderTest, CashSaleWritesSaleVoucherAtCostAndReceivedPart) {
    const Item pen = storeItem("Pen", 5000, "10");  // average cost 50.00
    Invoice doc = invoice("d1", "INV-1", "SALE", 100000, 18000);
    doc.paymentPaise = 118000;
    doc.paymentMode = "Cash";
    storeInvoice(doc, {line(pen, "2")});
    int notified = 0;
    provider.addListener([&] { ++notified; });

    post(doc);

    // The customer owes 100000 + 18000 = 118000. Two pens at 5000 each cost 10000, which moves
    // from stock to cost of goods. Both sides of the voucher add up to 128000.
    EXPECT_THAT(
        legsOf("INV-1"),
        ElementsAre(leg("acc-cust", 118000, 0, "acc-cust", "Sale Goods to Customer"),
                    leg("acc-SALE", 0, 100000, nullptr, "Sales Revenue for Sale INV-1"),
                    leg("acc-GST_OUTPUT", 0, 18000, nullptr, "GST Output for sale INV-1", "gst"),
                    leg("acc-COGS", 10000, 0, nullptr, "Cost of goods sold"),
                    leg("acc-STOCK", 0, 10000, nullptr, "Inventory issued")));
    const Json sale = headerOf("INV-1");
    EXPECT_EQ(sale["transaction_type"], "SALE");
    EXPECT_EQ(sale["invoice_ref_no"], "INV-1");
    // The sale voucher carries no payment mode even for a cash sale; the mode belongs to the
    // receipt voucher checked below.
    EXPECT_EQ(sale["payment_mode"], "");
    EXPECT_EQ(sale["description"], "Customer Receivable for Sale INV-1");
    EXPECT_EQ(sale["transaction_date"], kDocDate);
    EXPECT_EQ(sale["device_id"], "dev-1");

    EXPECT_THAT(
        legsOf("RV/0001"),
        ElementsAre(leg("acc-CASH", 118000, 0, nullptr, "Cash/Bank Debit for INV-1"),
                    leg("acc-cust", 0, 118000, "acc-cust", "Payment Received from Customer")));
    const Json received = headerOf("RV/0001");
    EXPECT_EQ(received["transaction_type"], "PAYMENT_RECEIVED");
    EXPECT_EQ(received["invoice_ref_no"], "INV-1");
    EXPECT_EQ(received["payment_mode"], "Cash");
    EXPECT_EQ(received["description"], "Payment Received for INV-1");
    EXPECT_EQ(received["transaction_date"], kDocDate);

    // The opening 10 less the 2 sold.
    EXPECT_EQ(StockLedger::getAvailableStock(pen.itemId, "c1"), Decimal::fromInt(8));
    // Two vouchers were written, yet listeners are told once per posting.
    EXPECT_EQ(notified, 1);
    expectSoundBooks();
}

TEST_F(InvoiceProviderTest, PurchaseBooksStockTaxAndPaidPart) {
    const Item pen = storeItem("Pen", 5000, "0");
    Invoice doc = invoice("d1", "PUR-1", "PURCHASE", 50000, 9000, 40);
    doc.paymentPaise = 20000;
    doc.paymentMode = "UPI";
    storeInvoice(doc, {line(pen, "10")});

    post(doc, "acc-sup");

    // The supplier is owed 50000 + 9000 + 40 = 59040. On a purchase a positive round-off is a
    // debit, since it adds to what is paid; on a sale it is a credit.
    EXPECT_THAT(legsOf("PUR-1"),
                ElementsAre(leg("acc-STOCK", 50000, 0, nullptr, "Inventory purchase PUR-1"),
                            leg("acc-GST_INPUT", 9000, 0, nullptr, "GST Input for PUR-1", "gst"),
                            leg("acc-sup", 0, 59040, "acc-sup", "Purchase goods from Supplier"),
                            leg("acc-ROUND_OFF", 40, 0, nullptr, nullptr)));
    EXPECT_EQ(headerOf("PUR-1")["description"], "Supplier payable for purchase PUR-1");
    // Only the paid part is booked here, so 39040 of the 59040 stays owed to the supplier.
    EXPECT_THAT(legsOf("PV/0001"),
                ElementsAre(leg("acc-sup", 20000, 0, "acc-sup", "Make Payment for Purchase"),
                            leg("acc-BANK", 0, 20000, nullptr, "Cash/Bank Payment Out for PUR-1")));
    EXPECT_EQ(headerOf("PV/0001")["payment_mode"], "UPI");
    EXPECT_EQ(StockLedger::getAvailableStock(pen.itemId, "c1"), Decimal::fromInt(10));
    expectSoundBooks();
}

TEST_F(InvoiceProviderTest, OptionalLegsFollowTheAmounts) {
    struct Case {
        std::string name;
        std::int64_t gst, cess, roundOff;
        std::vector<Json> legs;
    };
    // The sign of the round-off picks its side: -30 makes the customer owe 9970 and is debited as
    // 30, while +40 makes it 10040 and is credited. With cess the tax leg is 1800 + 500 = 2300 and
    // the customer owes 12300.
    const std::vector<Case> cases = {
        {"round-off -30",
         0,
         0,
         -30,
         {leg("acc-cust", 9970, 0, "acc-cust", "Sale Goods to Customer"),
          leg("acc-SALE", 0, 10000, nullptr, "Sales Revenue for Sale S-1"),
          leg("acc-ROUND_OFF", 30, 0, nullptr, "Round off for sale S-1")}},
        {"round-off +40",
         0,
         0,
         40,
         {leg("acc-cust", 10040, 0, "acc-cust", "Sale Goods to Customer"),
          leg("acc-SALE", 0, 10000, nullptr, "Sales Revenue for Sale S-2"),
          leg("acc-ROUND_OFF", 0, 40, nullptr, "Round off for sale S-2")}},
        // Cess travels with the GST leg, or the voucher would not balance.
        {"cess",
         1800,
         500,
         0,
         {leg("acc-cust", 12300, 0, "acc-cust", "Sale Goods to Customer"),
          leg("acc-SALE", 0, 10000, nullptr, "Sales Revenue for Sale S-3"),
          leg("acc-GST_OUTPUT", 0, 2300, nullptr, "GST Output for sale S-3", "gst")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number comes from the position in the table, and the expected texts name S-1 to S-3,
        // so the cases must stay in this order.
        const std::string number = "S-" + std::to_string(++n);
        Invoice doc = invoice("d" + number, number, "SALE", 10000, c.gst, c.roundOff);
        doc.cessPaise = c.cess;
        // Cess is set after the invoice was built, so the payable has to be raised by the same
        // amount to stay the sum of its parts.
        doc.payableAmountPaise += c.cess;
        storeInvoice(doc);  // no goods: no cost legs
        post(doc);
        EXPECT_EQ(legsOf(number), c.legs);
    }
    EXPECT_EQ(misc.callCount(), 0);  // nothing received, so no number asked for
    expectSoundBooks();
}

TEST_F(InvoiceProviderTest, CostComesOnlyFromThisPostingsMovements) {
    const Item pen = storeItem("Pen", 5000, "10");
    // The same number was used in the previous year; its movements must not be costed again.
    Invoice old = invoice("d0", "INV-1", "SALE", 30000, 0, 0, kFy1Start - 86400000);
    // The date lies one day before the start of the current year, so the year is moved to fy0 to
    // go with it.
    old.fyId = "fy0";
    storeInvoice(old, {line(pen, "3")});
    post(old);
    const Invoice doc = invoice("d1", "INV-1", "SALE", 20000);
    storeInvoice(doc, {line(pen, "2")});

    post(doc);

    // Without a GST leg the cost leg comes third, at index 2. The old sale costs 3 x 5000 = 15000
    // and the new one 2 x 5000 = 10000; counting the old movements again would give 25000.
    EXPECT_EQ(legsOf("INV-1", "fy0")[2], leg("acc-COGS", 15000, 0, nullptr, "Cost of goods sold"));
    EXPECT_EQ(legsOf("INV-1")[2], leg("acc-COGS", 10000, 0, nullptr, "Cost of goods sold"));
    expectSoundBooks();
}

TEST_F(InvoiceProviderTest, GoodsWithoutCostAndModeOtherThanCash) {
    // A cost of 0 gives no amount to move from stock to cost of goods, so the sale is left with
    // its customer and revenue legs only.
    const Item freebie = storeItem("Freebie", 0, "0");
    Invoice doc = invoice("d1", "INV-1", "SALE", 10000);
    doc.paymentPaise = 10000;
    doc.paymentMode = "UPI";
    storeInvoice(doc, {line(freebie, "1")});

    post(doc);

    EXPECT_EQ(legsOf("INV-1").size(), 2u);  // no GST, no COGS/STOCK
    // UPI money is booked to the bank account, where the cash sale above used the cash account.
    EXPECT_EQ(legsOf("RV/0001")[0]["account_id"], "acc-BANK");
    expectSoundBooks();
}

TEST_F(InvoiceProviderTest, RefusalLeavesNothingOfThePosting) {
    const Item pen = storeItem("Pen", 5000, "10");
    struct Case {
        std::string name;
        std::function<void(Invoice&)> prepare;
        std::string message;  // part of the refusal
    };
    const std::vector<Case> cases = {
        {"server down for the received part",
         [&](Invoice& d) {
             d.paymentPaise = 100;
             d.paymentMode = "Cash";
             // Makes the number source fail while the numbers are being reserved, before the
             // posting transaction is opened.
             misc.failWith("Failed to generate document number");
         },
         "Failed to generate document number"},
        {"received part without a mode", [](Invoice& d) { d.paymentPaise = 100; },
         "Payment mode is required when an amount is paid with the invoice"},
        {"payable that does not match its parts", [](Invoice& d) { d.payableAmountPaise += 1; },
         "does not balance"},
        {"zero taxable amount",
         [](Invoice& d) {
             // The payable is lowered to the tax alone, so the voucher still balances and the
             // refusal comes from the zero amount itself.
             d.taxableAmountPaise = 0;
             d.payableAmountPaise = d.cgstPaise + d.sgstPaise;
         },
         "CHECK"},
        {"number of another voucher", [&](Invoice& d) { d.docNumber = "OB-Pen"; }, "UNIQUE"},
        // Last: the account stays missing.
        {"missing GST account", [&](Invoice&) { dropAccount("GST_OUTPUT"); },
         "Account GST_OUTPUT not found"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = "INV-" + std::to_string(++n);
        Invoice doc = invoice("d" + number, number, "SALE", 10000, 1800);
        // The change is made before the invoice is stored, so the stored document and the posted
        // one agree.
        c.prepare(doc);
        storeInvoice(doc, {line(pen, "1")});
        // Counted after the invoice is stored, so the comparison covers the posting alone.
        const auto before = bookCounts();
        try {
            post(doc);
            ADD_FAILURE() << "posting was accepted";
        } catch (const std::exception& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(bookCounts(), before);
        // The number source answers again and the accounts are read anew, so that the next case is
        // refused for its own reason.
        misc.succeed();
        AccountCacheService::instance().load("c1");
    }
    // Each case tried to sell one pen, so a movement left behind by any of them would show as less
    // than 10.
    EXPECT_EQ(StockLedger::getAvailableStock(pen.itemId, "c1"), Decimal::fromInt(10));
    expectSoundBooks();
}

}  // namespace
}  // namespace qv::test
