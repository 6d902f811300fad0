/*
 * Drives credit notes through AddNotePanelState against a real posted sale and checks the amounts,
 * stock and ledger entries that result. SetUp stores the pens and books one sale of 5, and each
 * test starts a note from that sale's number. A note is loaded, edited, saved as a draft, then
 * reopened from its stored row before it is posted, so posting works on what the database holds
 * and not on leftover screen state. Refusals are checked through the error text of the returned
 * EditorOutcome.
 */
#include "services/notes/AddNotePanelState.h"

#include "EditorFixture.h"
#include "db/stock/StockLedger.h"
#include "services/invoices/AddInvoicePanelState.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

class NoteEditorStateTest : public test::EditorFixture {
protected:
    // Stored with 100 in stock, the figure the stock check after a return counts from.
    Item pens;
    Invoice sale;  // posted: 5 pens at 100.00 to the customer, flat discount 5.00, 18 % intra-state

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
        sale = postedSale("5");
    }

    // Saves a draft, then posts it from a second state opened in edit mode on the saved invoice.
    // The row is read back at the end because posting happens after `saved` was filled. EXPECT is
    // used since gtest's ASSERT macros need a function returning void.
    Invoice postedSale(const std::string& quantity) {
        AddInvoicePanelState invoice(company, std::nullopt, "SALE", false, ScreenMode::create);
        invoice.docDate = kDocDate;
        invoice.load();
        invoice.bindBillParty(customer);
        invoice.pickItem(pens);
        invoice.row.qty = quantity;
        invoice.row.discount = "5";
        EXPECT_TRUE(invoice.addOrUpdateItem({}).done);
        const EditorOutcome saved = invoice.saveInvoice({});
        AddInvoicePanelState reopened(company, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
        reopened.load();
        const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
        EXPECT_TRUE(posted.done) << posted.error;
        return Invoice::fromJson(*db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({saved.savedInvoice->docId})));
    }

    // The invoice number goes in through the constructor and load() resolves it, so the returned
    // note already has party and lines. The date is set before load().
    AddNotePanelState fromInvoice(const std::string& number, const std::string& docType = "CREDIT_NOTE") {
        AddNotePanelState note(company, std::nullopt, docType, false, ScreenMode::create, number);
        note.docDate = kDocDate;
        note.load();
        return note;
    }

    // Opens the stored row as a credit note whatever its type, so a debit note needs another
    // helper.
    AddNotePanelState reopen(const std::string& docId) {
        auto row = db().queryOne("SELECT * FROM credit_debit_note WHERE doc_id = ?", Json::array({docId}));
        AddNotePanelState note(company, CreditDebitNote::fromJson(*row), "CREDIT_NOTE", false, ScreenMode::edit);
        note.load();
        return note;
    }

    // A return of `quantity` pens against the sale, entered in place of the invoice's line.
    static EditorOutcome returnPens(AddNotePanelState& note, const Item& item, const std::string& quantity) {
        // The invoice's line has to go first: an item already on the note cannot be added again,
        // only edited.
        note.removeItem(0);
        note.pickItem(item);
        note.row.qty = quantity;
        return note.addOrUpdateItem();
    }

    // The highest rowid is the note inserted last. Deleted notes are not filtered out.
    CreditDebitNote storedNote() {
        return CreditDebitNote::fromJson(*db().queryOne("SELECT * FROM credit_debit_note ORDER BY rowid DESC LIMIT 1"));
    }
};

TEST_F(NoteEditorStateTest, APartialReturnRefundsOnlyWhatComesBack) {
    auto note = fromInvoice(*sale.docNumber);
    EXPECT_EQ(note.refNo, *sale.docNumber);
    EXPECT_EQ(note.parties().bill().partyId, customer.partyId);
    ASSERT_EQ(note.lines.size(), 1u);
    // 50000 less 500 is 49500, and 18 % of that is 8910, so the invoice comes to 58410. Rounding
    // to whole rupees then takes off 10 paise.
    EXPECT_EQ(note.grandTotalPaise(), sale.grandTotalPaise);
    EXPECT_EQ(note.payableAmountPaise(), 58400);  // a new note rounds off by default

    ASSERT_TRUE(returnPens(note, pens, "2").done);
    const LineItem& line = note.lines[0];
    EXPECT_EQ(line.subtotalPaise, 20000);
    EXPECT_EQ(line.discountPaise, 200);  // 500 x 2 / 5
    EXPECT_EQ(line.taxableAmountPaise, 19800);
    // 18 % of 19800. The sum is compared, so the test does not depend on how the tax is split in
    // two.
    EXPECT_EQ(line.cgstPaise + line.sgstPaise, 3564);
    // A return may be saved with no amount entered, while an adjustment may not.
    note.received = "";
    const EditorOutcome saved = note.saveNote();
    ASSERT_TRUE(saved.done) << saved.error;
    EXPECT_EQ(saved.success, "Note successfully saved");
    EXPECT_EQ(saved.next, EditorOutcome::Next::BackToList);

    const CreditDebitNote draft = storedNote();
    EXPECT_EQ(draft.status, "DRAFT");
    EXPECT_EQ(draft.baseDocType, "SALE");
    EXPECT_EQ(draft.taxableAmountPaise, 19800);
    auto reopened = reopen(draft.docId);
    EXPECT_EQ(reopened.lines.size(), 1u);
    const EditorOutcome posted = reopened.markAsPosted("DRAFT");
    ASSERT_TRUE(posted.done) << posted.error;
    EXPECT_EQ(posted.success, "Credit Note successfully saved");

    const CreditDebitNote after = storedNote();
    EXPECT_EQ(after.status, "POSTED");
    ASSERT_TRUE(after.docNumber);
    // 100 in stock, less 5 sold, plus 2 returned.
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), Decimal::fromInt(97));
    // The note reverses the sale: the customer is credited, and sales and output GST are debited,
    // hence the negative net credits below.
    EXPECT_EQ(netCredit(*after.docNumber, *customer.accountId), after.payableAmountPaise);
    EXPECT_EQ(netCredit(*after.docNumber, "acc-SALE"), -after.taxableAmountPaise);
    EXPECT_EQ(netCredit(*after.docNumber, "acc-GST_OUTPUT"), -(after.cgstPaise + after.sgstPaise));
    expectSoundBooks();
    EXPECT_EQ(reopen(after.docId).markAsPosted("POSTED").error, "Document already POSTED");
}

TEST_F(NoteEditorStateTest, ReturnsStayWithinWhatTheInvoiceStillHolds) {
    auto note = fromInvoice(*sale.docNumber);
    EXPECT_EQ(returnPens(note, pens, "6").error,
              "Selected Quantity should not be more than Original Quantity");
    ASSERT_TRUE(returnPens(note, pens, "3").done);
    // 3 + 1 would still be within the 5 sold, so it is the repeated item that is refused here, not
    // the quantity.
    note.pickItem(pens);
    note.row.qty = "1";
    EXPECT_EQ(note.addOrUpdateItem().error, "Item Pens already added — edit it instead.");
    Item other = storeItem("Ink", 1000, "5");
    note.pickItem(other);
    EXPECT_EQ(note.addOrUpdateItem().error, "Item not found in original invoice");
    ASSERT_TRUE(note.saveNote().done);

    // 3 of the 5 are already on a note: 3 more cannot come back, 2 can.
    auto second = fromInvoice(*sale.docNumber);
    // Adding the line compares 3 with the 5 invoiced and passes. Only saving counts what other
    // notes hold, and 5 - 3 leaves 2.
    ASSERT_TRUE(returnPens(second, pens, "3").done);
    EXPECT_EQ(second.saveNote().error,
              "Note save failed Exception: Cannot return 3 as only  2 item available for returned'");
    // A deleted note gives its quantity back.
    db().execute("UPDATE credit_debit_note SET is_deleted = 1");
    EXPECT_TRUE(second.saveNote().done);
}

TEST_F(NoteEditorStateTest, OnlyAPostedInvoiceIsAReference) {
    // A cash sale saved as a draft carries a number but is not booked.
    AddInvoicePanelState cash(company, std::nullopt, "SALE", false, ScreenMode::create);
    cash.docDate = kDocDate;
    cash.load();
    cash.bindBillParty(cashParty);
    cash.pickItem(pens);
    ASSERT_TRUE(cash.addOrUpdateItem({}).done);
    const EditorOutcome saved = cash.saveInvoice({});
    ASSERT_TRUE(saved.done) << saved.error;

    // Starts from a valid reference so that the empty lines and party below prove they were
    // cleared, not that they were never filled.
    auto note = fromInvoice(*sale.docNumber);
    ASSERT_FALSE(note.lines.empty());
    note.refNo = *saved.savedInvoice->docNumber;
    note.loadInvoiceByRef(note.refNo);
    EXPECT_FALSE(note.refInvoice());
    EXPECT_TRUE(note.lines.empty());
    EXPECT_FALSE(note.parties().bill().partyId);
    EXPECT_EQ(note.saveNote().error, "Please select billing party");

    // An answer for a number the field no longer holds is dropped.
    const auto lookup = AddNotePanelState::readInvoiceByRef(*sale.docNumber, company);
    note.refNo = "INV/9";
    note.applyInvoiceByRef(lookup);
    EXPECT_FALSE(note.refInvoice());
}

TEST_F(NoteEditorStateTest, AnAdjustmentCarriesOneAmountAndPaysNothingWhenPosted) {
    auto note = fromInvoice(*sale.docNumber);
    note.setReturnMode(false);
    EXPECT_TRUE(note.lines.empty());
    EXPECT_TRUE(note.refNo.empty());
    EXPECT_FALSE(note.parties().bill().partyId);
    // Leaving return mode dropped the party along with the reference, so it must be chosen again
    // before the amount check is reached.
    note.bindBillParty(customer);
    for (const std::string amount : {"", "0", "abc"}) {
        note.received = amount;
        EXPECT_EQ(note.saveNote().error, "Adjusted Amount must be Greater than 0") << amount;
        EXPECT_EQ(note.markAsPosted("DRAFT").error, "Adjusted Amount must be Greater than 0") << amount;
    }
    note.received = "250.00";
    EXPECT_EQ(note.totalAmountPaise(), 25000);
    ASSERT_TRUE(note.saveNote().done);
    const CreditDebitNote draft = storedNote();
    EXPECT_EQ(draft.isReturn, 0);
    // With no lines to add up, the one amount entered stands in all five totals.
    for (std::int64_t amount : {draft.subtotalPaise, draft.taxableAmountPaise, draft.grandTotalPaise,
                                draft.payableAmountPaise, draft.paymentPaise}) {
        EXPECT_EQ(amount, 25000);
    }
    auto reopened = reopen(draft.docId);
    EXPECT_FALSE(reopened.isReturn());
    EXPECT_EQ(reopened.received, "250.00");
    const EditorOutcome posted = reopened.markAsPosted("DRAFT");
    ASSERT_TRUE(posted.done) << posted.error;
    const CreditDebitNote after = storedNote();
    EXPECT_EQ(after.paymentPaise, 0);
    EXPECT_EQ(after.payableAmountPaise, 25000);
    // Reopened once posted, it still shows (and prints) its amount, not the nothing it paid.
    EXPECT_EQ(reopen(after.docId).received, "250.00");
    EXPECT_EQ(netCredit(*after.docNumber, *customer.accountId), 25000);
    expectSoundBooks();
}

TEST_F(NoteEditorStateTest, AFailedNotePostingLeavesTheDraftAndTheBooks) {
    auto note = fromInvoice(*sale.docNumber);
    ASSERT_TRUE(returnPens(note, pens, "1").done);
    ASSERT_TRUE(note.saveNote().done);
    const CreditDebitNote draft = storedNote();
    // Counted after the draft is saved, so any difference later comes from the failed postings.
    const auto books = bookCounts();
    misc.failWith("Server down");
    auto reopened = reopen(draft.docId);
    EXPECT_EQ(reopened.markAsPosted("DRAFT").error, "Credit Note save failed Exception: Server down");
    misc.succeed();
    // The server now answers, so posting gets further and fails on the missing ledger account
    // instead. The same state object is used again, which shows that the first failure did not
    // block a retry.
    dropAccount("GST_OUTPUT");
    const EditorOutcome refused = reopened.markAsPosted("DRAFT");
    EXPECT_NE(refused.error.find("GST_OUTPUT"), std::string::npos) << refused.error;
    EXPECT_FALSE(reopened.saving);
    // Compares the whole row, so a status or number left behind by a half-finished posting would
    // show.
    EXPECT_EQ(storedNote(), draft);
    EXPECT_EQ(bookCounts(), books);
    EXPECT_EQ(liveLines(draft.docId), 1);
}

}  // namespace
}  // namespace qv
