/*
 * Posts credit and debit notes through the provider and compares the resulting ledger legs,
 * voucher header and stock with worked figures in paise. A test builds a note, stores its lines
 * when goods are involved, then posts it; posting reads those lines back inside the transaction
 * that writes the books. Legs and headers are looked up by note number, so the number given to a
 * note decides what the checks see. Tests end by checking the books as a whole, including after
 * postings that were refused.
 */
#include "PostingFixture.h"
#include "db/documents/DocumentLines.h"
#include "db/posting/CreditDebitNoteProvider.h"
#include "db/stock/StockLedger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CreditDebitNoteProviderTest : public PostingFixture {
protected:
    CreditDebitNoteProvider provider;

    // Builds a posted note whose payable amount is the sum of its parts: 10000 taxable, 1800 IGST
    // and 20 round-off give 11820. The document id is derived from the number, so two notes with
    // the same number need their ids set apart by hand.
    static CreditDebitNote note(const std::string& number, const std::string& docType,
                                std::int64_t taxable, std::int64_t igst,
                                std::int64_t roundOff = 0) {
        CreditDebitNote fields;
        fields.docId = "n-" + number;
        fields.companyId = "c1";
        fields.fyId = "fy1";
        fields.partyName = "Asha Traders";
        fields.docNumber = number;
        fields.docType = docType;
        fields.baseDocType = docType == "CREDIT_NOTE" ? "SALE" : "PURCHASE";
        fields.docDate = kDocDate;
        fields.taxableAmountPaise = taxable;
        fields.igstPaise = igst;
        fields.roundOffPaise = roundOff;
        fields.payableAmountPaise = taxable + igst + roundOff;
        fields.status = "POSTED";
        return CreditDebitNote::create(fields);
    }

    // The lines are committed in their own transaction, so a posting refused later does not take
    // them away.
    void storeLines(const CreditDebitNote& doc, const std::vector<LineItem>& lines) {
        db().inTransaction(
            [&](Txn& txn) { DocumentLines::insertLineItems(txn, doc.docId, doc.docType, lines); });
    }

    // The party account follows the document type, not partyType: a credit note posted for a
    // "Supplier" still uses acc-cust. The fyId argument is the year handed to the provider and may
    // differ from the year in the note itself.
    void post(const CreditDebitNote& doc, bool isReturn, const std::string& partyType,
              const std::string& fyId = "fy1") {
        const bool credit = doc.docType == "CREDIT_NOTE";
        db().inTransaction([&](Txn& txn) {
            provider.handleNoteEvent("c1", fyId, "INV-9", isReturn, doc,
                                     DocumentLines::getLineItemsByTxn(txn, doc.docId, doc.docType, "c1"),
                                     credit ? "acc-cust" : "acc-sup", partyType, doc.docType, txn);
        });
    }
};

// The note's value and the goods' cost are two separate balanced groups: 59000 credited to the
// customer against 50000 sales and 9000 GST, then 5000 moved from COGS back to stock.
TEST_F(CreditDebitNoteProviderTest, SalesReturnReversesSaleAndTakesGoodsBackAtAverageCost) {
    const Item pen = storeItem("Pen", 5000, "10");
    // The price the item is bought at has since risen; the stock on hand still cost 50.00 a piece,
    // and that is what a returned piece is worth.
    db().execute("UPDATE item SET purchase_price_paise = 7000 WHERE item_id = ?", Json::array({pen.itemId}));
    const CreditDebitNote doc = note("CN-1", "CREDIT_NOTE", 50000, 9000);
    storeLines(doc, {line(pen, "1")});
    int notified = 0;
    provider.addListener([&] { ++notified; });

    post(doc, true, "Customer");

    EXPECT_THAT(
        legsOf("CN-1"),
        ElementsAre(leg("acc-cust", 0, 59000, "acc-cust", "Credit Note for Sales Return CN-1"),
                    leg("acc-SALE", 50000, 0, nullptr, "Reverse Sales"),
                    leg("acc-GST_OUTPUT", 9000, 0, nullptr, "Reverse GST Output", "gst"),
                    leg("acc-STOCK", 5000, 0, nullptr, "Inventory returned"),
                    leg("acc-COGS", 0, 5000, nullptr, "Reverse COGS")));
    const Json header = headerOf("CN-1");
    EXPECT_EQ(header["transaction_type"], "CREDIT_NOTE");
    EXPECT_EQ(header["invoice_ref_no"], "INV-9");
    EXPECT_EQ(header["transaction_date"], kDocDate);  // the note's date, not the posting day
    EXPECT_TRUE(header["payment_mode"].is_null());
    EXPECT_TRUE(header["description"].is_null());
    EXPECT_EQ(StockLedger::getAvailableStock(pen.itemId, "c1"), Decimal::fromInt(11));
    // Ten pieces at 5000 plus one returned at 5000 keep the average at 5000; taking the piece back
    // at the new price of 7000 would have raised it.
    EXPECT_EQ(StockLedger::movingAverageRate(db(), "c1", pen.itemId), 5000);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(misc.callCount(), 0);
    expectSoundBooks();
}

// The supplier's debit of 12020 is 10000 goods, 1800 IGST, 200 cess and 20 round-off. Cess is
// credited to the GST account together with IGST, which gives the single leg of 2000. The stock
// leg already carries the goods' value, so no COGS leg appears.
TEST_F(CreditDebitNoteProviderTest, PurchaseReturnSendsGoodsOutWithoutCostLegs) {
    const Item pen = storeItem("Pen", 5000, "10");
    CreditDebitNote doc = note("DN-1", "DEBIT_NOTE", 10000, 1800, 20);
    doc.cessPaise = 200;
    // The helper worked out 11820 before the cess was set, so the payable amount must be raised by
    // hand or the legs would not balance.
    doc.payableAmountPaise += 200;
    storeLines(doc, {line(pen, "2")});

    post(doc, true, "Supplier");

    EXPECT_THAT(legsOf("DN-1"),
                ElementsAre(leg("acc-sup", 12020, 0, "acc-sup", "Purchase Return for Supplier"),
                            leg("acc-STOCK", 0, 10000, nullptr, nullptr),
                            leg("acc-GST_INPUT", 0, 2000, nullptr, nullptr, "gst"),
                            leg("acc-ROUND_OFF", 0, 20, nullptr, nullptr)));
    EXPECT_EQ(headerOf("DN-1")["transaction_type"], "DEBIT_NOTE");
    EXPECT_EQ(StockLedger::getAvailableStock(pen.itemId, "c1"), Decimal::fromInt(8));
    expectSoundBooks();
}

// An item with no cost gets neither a stock nor a COGS leg, rather than legs of zero. The
// round-off raises the customer's credit to 10020, and the extra 20 is debited to its own account.
TEST_F(CreditDebitNoteProviderTest, SalesReturnRoundOffAndGoodsWithoutCost) {
    const Item freebie = storeItem("Freebie", 0, "0");
    const CreditDebitNote doc = note("CN-1", "CREDIT_NOTE", 10000, 0, 20);
    storeLines(doc, {line(freebie, "1")});

    post(doc, true, "Customer");

    EXPECT_THAT(legsOf("CN-1"), ElementsAre(leg("acc-cust", 0, 10020, "acc-cust",
                                                "Credit Note for Sales Return CN-1"),
                                            leg("acc-SALE", 10000, 0, nullptr, "Reverse Sales"),
                                            leg("acc-ROUND_OFF", 20, 0, nullptr, nullptr)));
    expectSoundBooks();
}

// Both notes carry the number CN-1 but are posted in different years. The first returns 4 pieces
// at 5000, or 20000, and the second 1 piece, or 5000. A cost gathered by number alone would give
// the second posting 25000.
TEST_F(CreditDebitNoteProviderTest, ReturnCostComesOnlyFromThisPostingsMovements) {
    const Item pen = storeItem("Pen", 5000, "10");
    const CreditDebitNote older = note("CN-1", "CREDIT_NOTE", 50000, 0);
    storeLines(older, {line(pen, "4")});
    post(older, true, "Customer", "fy0");
    CreditDebitNote doc = note("CN-1", "CREDIT_NOTE", 10000, 0);
    // The helper would give both notes the id n-CN-1; a separate id keeps their stored lines
    // apart.
    doc.docId = "n-CN-1-again";
    storeLines(doc, {line(pen, "1")});

    post(doc, true, "Customer");

    // With no GST on these notes the stock leg is third, hence index 2.
    EXPECT_EQ(legsOf("CN-1", "fy0")[2], leg("acc-STOCK", 20000, 0, nullptr, "Inventory returned"));
    EXPECT_EQ(legsOf("CN-1")[2], leg("acc-STOCK", 5000, 0, nullptr, "Inventory returned"));
    expectSoundBooks();
}

// A note without goods books its value on the adjustment account of the party's side; the GST its
// header carries goes to that side's GST account with it, so the GST ledgers move by what the
// returns read off the header. The editor's adjustment carries none and moves its whole amount.
TEST_F(CreditDebitNoteProviderTest, NotesWithoutGoodsMoveTheirValueToAnAdjustmentAccountAndTheirGstToTheGstLedger) {
    // The description is Json so that a case can expect null, as the debit notes do.
    struct Case {
        std::string docType, partyType;
        std::int64_t igst;
        std::vector<Json> legs;
        Json description;
    };
    // Two choices are crossed here: the document type picks the party account and which side it is
    // booked on, while the party type picks the sale or purchase adjustment account and the
    // matching output or input GST account. With GST the party leg is 100000 + 18000 = 118000;
    // without it the GST leg is absent, not zero.
    const std::vector<Case> cases = {
        {"CREDIT_NOTE",
         "Customer",
         18000,
         {leg("acc-cust", 0, 118000, "acc-cust", "Credit Note Adjustment"),
          leg("acc-SALE_ADJ", 100000, 0, nullptr, nullptr), leg("acc-GST_OUTPUT", 18000, 0, nullptr, nullptr, "gst")},
         "CREDIT_NOTE Adjustment for Party Asha Traders"},
        {"CREDIT_NOTE",
         "Supplier",
         18000,
         {leg("acc-cust", 0, 118000, "acc-cust", "Credit Note Adjustment"),
          leg("acc-PURCHASE_ADJ", 100000, 0, nullptr, nullptr),
          leg("acc-GST_INPUT", 18000, 0, nullptr, nullptr, "gst")},
         "CREDIT_NOTE Adjustment for Party Asha Traders"},
        {"DEBIT_NOTE",
         "Supplier",
         18000,
         {leg("acc-sup", 118000, 0, "acc-sup", "Debit note for Supplier"),
          leg("acc-PURCHASE_ADJ", 0, 100000, nullptr, nullptr),
          leg("acc-GST_INPUT", 0, 18000, nullptr, nullptr, "gst")},
         nullptr},
        {"DEBIT_NOTE",
         "Customer",
         18000,
         {leg("acc-sup", 118000, 0, "acc-sup", "Debit note for Supplier"),
          leg("acc-SALE_ADJ", 0, 100000, nullptr, nullptr), leg("acc-GST_OUTPUT", 0, 18000, nullptr, nullptr, "gst")},
         nullptr},
        {"CREDIT_NOTE",
         "Customer",
         0,
         {leg("acc-cust", 0, 100000, "acc-cust", "Credit Note Adjustment"),
          leg("acc-SALE_ADJ", 100000, 0, nullptr, nullptr)},
         "CREDIT_NOTE Adjustment for Party Asha Traders"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.docType + " for " + c.partyType + " with GST " + std::to_string(c.igst));
        // The cases share one database, so each takes its own number, N-1 onwards, to keep its
        // legs and header from mixing with the others'.
        const std::string number = "N-" + std::to_string(++n);
        // No lines are stored for these notes, so the provider receives an empty list along with
        // isReturn false.
        post(note(number, c.docType, 100000, c.igst), false, c.partyType);
        EXPECT_EQ(legsOf(number), c.legs);
        EXPECT_EQ(headerOf(number)["transaction_type"], "ADJUSTMENT");
        EXPECT_EQ(headerOf(number)["description"], c.description);
    }
    EXPECT_EQ(count("stock_transaction"), 0);
    expectSoundBooks();
}

// Each case breaks the posting in a different way and expects the same end: an exception with a
// telling message and unchanged book counts. The causes range from a check on the note itself to
// database constraints and a missing account.
TEST_F(CreditDebitNoteProviderTest, RefusalLeavesNothingOfThePosting) {
    const Item pen = storeItem("Pen", 5000, "10");
    struct Case {
        std::string name;
        // Receives the note for changing, though a case may alter the database instead, as the one
        // that drops an account does.
        std::function<void(CreditDebitNote&)> prepare;
        std::string message;
    };
    // Order matters: the dropped COGS account is not restored within the loop, so that case comes
    // last and cannot disturb the others.
    const std::vector<Case> cases = {
        {"no number", [](CreditDebitNote& d) { d.docNumber.reset(); },
         "Note number is required to post a note"},
        {"zero payable",
         [](CreditDebitNote& d) {
             d.taxableAmountPaise = 0;
             d.igstPaise = 0;
             d.payableAmountPaise = 0;
         },
         "CHECK"},
        {"number of another voucher", [](CreditDebitNote& d) { d.docNumber = "OB-Pen"; }, "UNIQUE"},
        {"missing stock account", [&](CreditDebitNote&) { dropAccount("COGS"); },
         "Account COGS not found"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreditDebitNote doc = note("CN-" + std::to_string(++n), "CREDIT_NOTE", 10000, 1800);
        // Runs after the helper has set the document id, so the case that removes the number can
        // still store its lines.
        c.prepare(doc);
        storeLines(doc, {line(pen, "1")});
        // Taken after the preparation and the stored lines, so the comparison covers just what the
        // posting itself would write.
        const auto before = bookCounts();
        try {
            post(doc, true, "Customer");
            // Records the failure without leaving the loop, so the counts are still compared and
            // the remaining cases still run.
            ADD_FAILURE() << "posting was accepted";
        } catch (const std::exception& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(bookCounts(), before);
    }
    // Every refused note would have returned one piece; the opening 10 show that no stock movement
    // survived.
    EXPECT_EQ(StockLedger::getAvailableStock(pen.itemId, "c1"), Decimal::fromInt(10));
    expectSoundBooks();
}

}  // namespace
}  // namespace qv::test
