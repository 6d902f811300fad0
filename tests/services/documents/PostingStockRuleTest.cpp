// A draft moves no stock, so what it takes out is held to the stock found when it is posted: a sale,
// and a debit note sending goods back to their supplier, are refused "Insufficient stock" past the
// stock on hand unless negative stock is allowed, and ask the minimum-stock question, as a challan's
// goods going out are at its save.
#include "EditorFixture.h"
#include "db/stock/StockLedger.h"
#include "services/challans/ChallanSteps.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/notes/NoteEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

class PostingStockRuleTest : public test::EditorFixture {
protected:
    std::string stock(const Item& item) { return StockLedger::availableStock(db(), "c1", item.itemId).toString(); }

    // A challan taking `qty` of the item out, within the stock.
    void takeOut(const Item& item, const std::string& qty) {
        auto challan = test::ChallanSteps::newChallan(company, customer, kDocDate, "OUTWARD");
        ASSERT_TRUE(test::ChallanSteps::enter(challan, item, qty).done);
        test::ChallanSteps::save(challan);
    }

    // A stored draft invoice of `qty` of the item to `party`, reopened as the list opens it.
    InvoiceEditor draftInvoice(const std::string& docType, const Party& party, const Item& item,
                               const std::string& qty) {
        InvoiceEditor state(company, std::nullopt, docType, false, ScreenMode::create);
        state.core().docDate = kDocDate;
        state.load();
        state.core().bindBillParty(party);
        state.core().pickItem(item);
        state.core().row.qty = qty;
        EXPECT_TRUE(state.addOrUpdateItem(test::ChallanSteps::yes).done);
        const EditorOutcome saved = state.saveInvoice({});
        EXPECT_TRUE(saved.done) << saved.error;
        InvoiceEditor reopened(company, *saved.savedInvoice, docType, false, ScreenMode::edit);
        reopened.load();
        return reopened;
    }
};

TEST_F(PostingStockRuleTest, PostingASaleOrADebitNoteHoldsTheGoodsGoingOutToTheStock) {
    enum class Doc { Sale, DebitNote };
    struct Case {
        const char* name;
        Doc doc;
        bool negativeAllowed;
        bool answer;          // to the minimum-stock question
        const char* refusal;  // empty: posted, or stopped by a "no"
        bool posted;
        bool asked;
        const char* stockAfter;
    };
    const char* shortage = ItemEntryFlow::kInsufficientStock;
    // Each case has an item of its own with 10 in stock. A sale: a draft of 8 is saved, then a
    // challan takes 5. A debit note: 4 are bought, a challan takes all 14, then the 4 go back.
    const std::vector<Case> cases = {
        {"a draft sale of 8 posted after a challan took 5", Doc::Sale, false, true, shortage, false, false, "5"},
        {"the same with negative stock allowed", Doc::Sale, true, true, "", true, true, "-3"},
        {"the same, the minimum-stock question declined", Doc::Sale, true, false, "", false, true, "5"},
        {"a debit note returning 4 goods already gone", Doc::DebitNote, false, true, shortage, false, false, "0"},
        {"the same with negative stock allowed", Doc::DebitNote, true, true, "", true, true, "-4"},
        {"the same, the minimum-stock question declined", Doc::DebitNote, true, false, "", false, true, "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConfig("item_allow_negative_stock", "false");
        const Item item = storeItem("Cement " + std::to_string(++n), 30000, "10");
        bool asked = false;
        const ConfirmQuestion ask = [&asked, &c](const std::string&, const std::string&) {
            asked = true;
            return c.answer;
        };
        std::optional<InvoiceEditor> sale;
        std::optional<NoteEditor> note;
        if (c.doc == Doc::Sale) {
            sale.emplace(draftInvoice("SALE", customer, item, "8"));
            takeOut(item, "5");
        } else {
            InvoiceEditor purchase = draftInvoice("PURCHASE", supplier, item, "4");
            ASSERT_TRUE(purchase.markAsPosted("DRAFT", {}).done);
            takeOut(item, "14");
            note.emplace(company, std::nullopt, "DEBIT_NOTE", false, ScreenMode::create, purchase.invoice()->docId);
            note->core().docDate = kDocDate;
            note->load();
            ASSERT_EQ(note->core().lines.size(), 1u);
        }
        setConfig("item_allow_negative_stock", c.negativeAllowed ? "true" : "false");
        const auto books = bookCounts();
        const int calls = misc.callCount();

        const EditorOutcome outcome = sale ? sale->markAsPosted("DRAFT", ask) : note->markAsPosted("", ask);
        EXPECT_EQ(outcome.error, c.refusal);
        EXPECT_EQ(outcome.done, c.posted);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(stock(item), c.stockAfter);
        if (!c.posted) {
            EXPECT_EQ(bookCounts(), books) << "nothing is booked";
            EXPECT_EQ(misc.callCount(), calls) << "no number is spent";
            if (sale) {
                EXPECT_EQ(statusOf("invoice", sale->invoice()->docId), "DRAFT");
            }
        }
    }
    expectSoundBooks();
}

}  // namespace
}  // namespace qv
