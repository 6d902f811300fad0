/*
 * Drives the invoice editor as its screen would, against a real test database: pick an item, type
 * a quantity, add the line, save a draft, reopen it and post it. Checks are made on the outcome
 * returned to the user and on what was stored: rows, stock, voucher legs and the count of numbers
 * requested. Many tests also compare the books before and after a refusal, because a refused save
 * or posting must leave nothing behind. Later tests cover how an order reference fills an invoice
 * and which order it picks.
 */
#include "services/invoices/InvoiceEditor.h"

#include "EditorFixture.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/stock/StockLedger.h"
#include "domain/CommonUtil.h"
#include "domain/documents/DocumentTax.h"
#include "services/invoices/InvoicePosting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

class InvoiceEditorTest : public test::EditorFixture {
protected:
    Item pens;  // 100 Piece in stock at 50.00, sold at 100.00 paise per piece, 12 a box

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    // The dates are set after construction because the constructor already works out a due date
    // from the company's credit period; a test of that default has to build the editor itself.
    InvoiceEditor newInvoice(const std::string& docType = "SALE") {
        InvoiceEditor state(company, std::nullopt, docType, false, ScreenMode::create);
        state.core().docDate = kDocDate;
        state.core().dueDate = kDocDate;
        state.load();
        return state;
    }

    // Takes the invoice as the caller holds it, not as the database has it, so a test can open an
    // altered or outdated copy.
    InvoiceEditor reopen(const Invoice& invoice) {
        InvoiceEditor state(company, invoice, invoice.docType, false, ScreenMode::edit);
        state.load();
        return state;
    }

    // pickItem fills the row with the item's rate and unit, so only the quantity is typed over.
    // The default empty confirm suits entries that raise no question.
    static EditorOutcome enter(InvoiceEditor& state, const Item& item, const std::string& quantity,
                               const ConfirmQuestion& confirm = {}) {
        state.core().pickItem(item);
        state.core().row.qty = quantity;
        return state.addOrUpdateItem(confirm);
    }

    // A saved draft of `quantity` pens to `party`, reopened as the list would open it.
    Invoice savedDraft(const Party& party, const std::string& quantity = "3", bool roundOff = false) {
        auto state = newInvoice();
        state.core().bindBillParty(party);
        // EXPECT is used here because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns an Invoice.
        EXPECT_TRUE(enter(state, pens, quantity).done);
        state.core().setRoundOffEnabled(roundOff);
        const EditorOutcome saved = state.saveInvoice({});
        EXPECT_TRUE(saved.done) << saved.error;
        return *saved.savedInvoice;
    }

    // An open order with its party texts "x" and every amount 0 unless `amounts` says otherwise.
    void storeOrder(const std::string& id, const std::string& number, const std::string& type,
                    const Json& amounts = Json::object()) {
        Json order = {{"order_entry_id", id}, {"company_id", "c1"}, {"order_num", number},
                      {"order_type", type}, {"order_date", kDocDate}, {"due_date", kDocDate},
                      {"status", "ORDERED"}, {"created_at", 0}, {"updated_at", 0}, {"device_id", "d"}};
        for (const char* key : {"party_name", "party_pincode", "party_state", "party_mobile", "ship_party_name",
                                "ship_party_pincode", "ship_party_state", "ship_party_mobile"}) {
            order[key] = "x";
        }
        for (const char* key : {"subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise", "igst_paise",
                                "cess_paise", "taxable_amount_paise", "round_off_paise", "grand_total_paise",
                                "payable_amount_paise"}) {
            order[key] = 0;
        }
        // Merged last so that the caller's values win over the defaults above, dates and party ids
        // included.
        order.update(amounts);
        db().insert("order_entry", order);
    }

    // Reads the row afresh, which shows what was written and not what the editor still holds. The
    // id must exist, since the row is dereferenced unchecked.
    Invoice stored(const std::string& docId) {
        auto row = db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({docId}));
        return Invoice::fromJson(*row);
    }
};

TEST_F(InvoiceEditorTest, SavedDraftReopensWithItsRoundOffAndSavesToTheSameRow) {
    // 3 x 100.00 at 18 % = 354.00 ... with 7 pens: 826.00; pick a quantity that needs rounding.
    auto state = newInvoice();
    state.core().bindBillParty(customer);
    ASSERT_TRUE(enter(state, pens, "3.5").done);  // 35000 + 18 % = 41300
    // Reprices the entered line directly to get a total that is not a whole rupee: 35396 paise
    // rounds up to 35400, hence the round-off of 4 below.
    state.core().lines[0] = DocumentTax::priceLine(state.core().lines[0], {9999, Decimal::parseOrThrow("3"), "AMOUNT", 0, 1800, 0},
                                            false, true);  // 29997 + 5399 = 35396
    state.core().setRoundOffEnabled(true);
    ASSERT_EQ(state.core().roundOffPaise(), 4);
    const EditorOutcome saved = state.saveInvoice({});
    ASSERT_TRUE(saved.done) << saved.error;
    EXPECT_EQ(saved.success, "Sale successfully saved");
    EXPECT_EQ(saved.next, EditorOutcome::Next::OpenSaved);
    EXPECT_EQ(statusOf("invoice", saved.savedInvoice->docId), "DRAFT");

    // Reopened from the stored row, so the round-off switch, party and line checked below must
    // have survived the trip through the database.
    auto reopened = reopen(stored(saved.savedInvoice->docId));
    EXPECT_FALSE(reopened.core().loading);
    EXPECT_TRUE(reopened.core().roundOffEnabled());
    EXPECT_EQ(reopened.core().roundOffPaise(), 4);
    EXPECT_EQ(reopened.core().payableAmountPaise(), 35400);
    EXPECT_EQ(reopened.core().parties().billPartyAccountId(), customer.accountId);
    ASSERT_EQ(reopened.core().lines.size(), 1u);

    reopened.core().notes = "second save";
    ASSERT_TRUE(reopened.saveInvoice({}).done);
    const Invoice again = stored(saved.savedInvoice->docId);
    EXPECT_EQ(again.payableAmountPaise, 35400);
    EXPECT_EQ(again.roundOffPaise, 4);
    EXPECT_EQ(again.notes, "second save");
    // One invoice row and one live line after two saves: the second save updated the row and did
    // not add its line beside the first one.
    EXPECT_EQ(count("invoice"), 1);
    EXPECT_EQ(liveLines(again.docId), 1);

    // A draft stored without round-off reopens with the switch off.
    EXPECT_FALSE(reopen(savedDraft(customer, "2")).core().roundOffEnabled());
}

TEST_F(InvoiceEditorTest, OpeningAStoredInvoiceTakesItsTaxSideAndPayment) {
    Invoice draft = savedDraft(customer);
    // Only the copy in memory is changed. Three pens come to 30000 + 5400 = 35400, and a payment
    // equal to that makes the editor open as fully paid.
    draft.paymentPaise = draft.payableAmountPaise;
    draft.placeOfSupply = "24";  // stored IGST decides, not the place of supply
    auto state = reopen(draft);
    // The draft carries no IGST, so it stays intra-state although "24" differs from the company's
    // state code 27.
    EXPECT_FALSE(state.core().isInterState());
    EXPECT_TRUE(state.core().fullyPaid());
    EXPECT_EQ(state.core().received, CommonUtil::paiseToRupees(state.core().payableAmountPaise()));
    draft.paymentPaise = 0;
    EXPECT_EQ(reopen(draft).core().received, "0");

    // A new invoice is due after the company's credit period; a period that is no number is 0.
    setConfig("party_credit_period", "15");
    // Built without newInvoice, which would overwrite the due date under test. The setting has to
    // be stored first because the constructor reads it; 15 days are 1,296,000,000 ms.
    InvoiceEditor credit(company, std::nullopt, "SALE", false, ScreenMode::create);
    EXPECT_EQ(credit.core().dueDate - credit.core().docDate, 15 * 24 * 3600 * 1000LL);
    setConfig("party_credit_period", "two weeks");
    InvoiceEditor noCredit(company, std::nullopt, "SALE", false, ScreenMode::create);
    EXPECT_EQ(noCredit.core().dueDate, noCredit.core().docDate);
}

TEST_F(InvoiceEditorTest, SaveRefusesAnIncompleteInvoice) {
    auto noParty = newInvoice();
    // This editor lacks lines as well as a party, so the message also shows that the party is
    // checked first.
    EXPECT_EQ(noParty.saveInvoice({}).error, "Please select billing party");
    auto noLines = newInvoice();
    noLines.core().bindBillParty(customer);
    EXPECT_EQ(noLines.saveInvoice({}).error, "Invoice must contain at least one item");
    auto badAmount = newInvoice();
    badAmount.core().bindBillParty(customer);
    ASSERT_TRUE(enter(badAmount, pens, "1").done);
    // Text in the received field is not parsed until the save. The failure comes back as an
    // outcome, and saving must drop to false again or the editor would stay locked.
    badAmount.core().received = "12,50";
    EXPECT_EQ(badAmount.saveInvoice({}).error, "Failed: 12,50 is not a valid format");
    EXPECT_FALSE(badAmount.core().saving);
    EXPECT_EQ(count("invoice"), 0);
}

TEST_F(InvoiceEditorTest, ADeclinedCreditLimitQuestionWritesNothing) {
    Party tight = addParty("Tight Credit", "9800000009", "Customer", "", "Maharashtra");
    // addParty gives every party a limit of 100000000 paise, so the limit is lowered to 0 in the
    // table; one pen at 11800 with tax then exceeds it.
    db().execute("UPDATE party SET credit_limit_paise = 0 WHERE party_id = ?", Json::array({tight.partyId}));
    auto state = newInvoice();
    state.core().bindBillParty(tight);
    ASSERT_TRUE(enter(state, pens, "1").done);
    std::string asked;
    const EditorOutcome declined = state.saveInvoice([&](const std::string& title, const std::string&) {
        asked = title;
        return false;
    });
    EXPECT_EQ(asked, "Credit Limit Exceeded");
    EXPECT_FALSE(declined.done);
    // A declined question is the user's choice and no failure: done is false, yet there is no
    // error text to show.
    EXPECT_TRUE(declined.error.empty());
    EXPECT_EQ(count("invoice"), 0);
    // The same editor saves once the answer is yes, so declining left its party and line intact.
    EXPECT_TRUE(state.saveInvoice([](const auto&, const auto&) { return true; }).done);
}

TEST_F(InvoiceEditorTest, LineEntryRefusesWhatTheRowMayNotAdd) {
    auto state = newInvoice();
    state.core().bindBillParty(customer);
    // Field messages come first and say nothing else.
    state.core().pickItem(pens);
    // Both cells are wrong at once and both get their message; the refusal stays in the row and
    // the outcome's error is empty.
    state.core().row.qty = "0";
    state.core().row.rate = "";
    EXPECT_TRUE(state.addOrUpdateItem({}).error.empty());
    EXPECT_EQ(state.core().row.qtyError, "Qty should be > 0");
    EXPECT_EQ(state.core().row.rateError, "Rate must be > 0");
    EXPECT_TRUE(state.core().lines.empty());

    // A discount that is no amount of zero or more is refused next to its field, as the item
    // master refuses it.
    state.core().pickItem(pens);
    for (const char* bad : {"five", "-5"}) {
        state.core().row.discount = bad;
        EXPECT_TRUE(state.addOrUpdateItem({}).error.empty()) << bad;
        EXPECT_EQ(state.core().row.discountError, "Please enter a valid number") << bad;
        EXPECT_TRUE(state.core().lines.empty()) << bad;
    }
    // The discount is made valid again before the check, since a field message would otherwise
    // come first and hide the missing item.
    state.core().row.selectedItemId.reset();
    state.core().row.discount = "0";
    EXPECT_EQ(state.addOrUpdateItem({}).error, "Select item from dropdown");

    EXPECT_EQ(enter(state, pens, "101").error, "Insufficient stock");
    ASSERT_TRUE(enter(state, pens, "60").done);
    // The 60 pieces already on the invoice count against the stock even though nothing has been
    // saved yet.
    EXPECT_EQ(enter(state, pens, "41").error, "Insufficient stock");  // 60 + 41 > 100
    EXPECT_EQ(state.core().lines.size(), 1u);                                // 60 pieces are 5 boxes of 12

    // Below the minimum stock the user is asked; "no" adds nothing.
    db().execute("UPDATE item SET min_stock = '50' WHERE item_id = ?", Json::array({pens.itemId}));
    std::string question;
    const auto before = state.core().lines;
    EXPECT_FALSE(enter(state, pens, "1", [&](const std::string&, const std::string& message) {
                     question = message;
                     return false;
                 }).done);
    // The message names the full 100 in stock, because unsaved lines have not left it.
    EXPECT_EQ(question, "Only 100 available; this will reduce below min threshold of 50 after sale");
    EXPECT_EQ(state.core().lines, before);

    // A purchase checks no stock.
    auto purchase = newInvoice("PURCHASE");
    EXPECT_TRUE(enter(purchase, pens, "1000").done);
}

// A quantity or rate beyond its ceiling, or a line that would be worth more than one amount may
// be, is refused under its field; so is an amount received beyond the ceiling when saving.
TEST_F(InvoiceEditorTest, AmountsAndQuantitiesBeyondTheCeilingAreRefusedWhereTyped) {
    struct Case {
        const char* qty;
        const char* rate;
        const char* qtyError;
        const char* rateError;
    };
    // Rates are typed in rupees and kept in paise. 99999999999999999 rupees is about 10^19 paise,
    // more than a signed 64-bit integer holds, so it must be refused and not wrap around. In the
    // fourth case each value is allowed but their product is not, and the message goes under the
    // rate.
    const Case cases[] = {
        {"1000000000.001", "1", "Quantity is too large", ""},
        {"1", "100000000000.01", "", "Amount is too large"},
        {"1", "99999999999999999", "", "Amount is too large"},
        {"1000000000", "100000000000", "", "Amount is too large"},  // each at its ceiling, the line far beyond
        {"1000000000", "0.01", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.rate);
        // A purchase, because a sale of such quantities would be stopped by the stock check
        // instead.
        auto purchase = newInvoice("PURCHASE");
        purchase.core().bindBillParty(customer);
        purchase.core().pickItem(pens);
        purchase.core().row.qty = c.qty;
        purchase.core().row.rate = c.rate;
        const EditorOutcome outcome = purchase.addOrUpdateItem({});
        EXPECT_TRUE(outcome.error.empty()) << outcome.error;
        EXPECT_EQ(purchase.core().row.qtyError.value_or(""), c.qtyError);
        EXPECT_EQ(purchase.core().row.rateError.value_or(""), c.rateError);
        // A non-empty expected message means no line may be added. Only emptiness is compared
        // because the accepted case makes two lines: 1000000000 pieces are 83333333 boxes of 12
        // and 4 loose.
        EXPECT_EQ(purchase.core().lines.empty(), *c.qtyError || *c.rateError);  // boxes and loose pieces
    }

    auto sale = newInvoice();
    sale.core().bindBillParty(customer);
    ASSERT_TRUE(enter(sale, pens, "1").done);
    // One paisa above the largest accepted amount. It is refused on saving, and the count below
    // shows that no invoice row was written.
    sale.core().received = "100000000000.01";
    EXPECT_EQ(sale.saveInvoice({}).error, "Failed: Amount is too large");
    EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoice")->at("n"), 0);
}

TEST_F(InvoiceEditorTest, ADiscountAboveTheLineAmountIsRefusedUnderItsCell) {
    // Two pens at 100.00 are 200.00 gross: a discount may take all of it, never more.
    struct Case {
        const char* type;
        const char* discount;
        bool taken;
    };
    // The limit is tried from both sides for each type: 200.01 is one paisa over the gross of
    // 200.00, and 100.01 % is just over the whole. Exactly 200 or 100 % passes and leaves a
    // taxable amount of 0.
    const std::vector<Case> cases{{"AMOUNT", "200.01", false}, {"AMOUNT", "200", true},  {"PERCENT", "500", false},
                                  {"PERCENT", "100.01", false}, {"PERCENT", "100", true}, {"PERCENT", "12.5", true}};
    for (const Case& c : cases) {
        // The discount's type comes from the stored item and its value from the row, so the type
        // is changed in the table before the item is picked.
        db().execute("UPDATE item SET discount_type = ? WHERE item_id = ?", Json::array({c.type, pens.itemId}));
        auto state = newInvoice();
        state.core().bindBillParty(customer);
        state.core().pickItem(pens);
        state.core().row.qty = "2";
        state.core().row.discount = c.discount;
        const EditorOutcome outcome = state.addOrUpdateItem({});
        EXPECT_TRUE(outcome.error.empty()) << c.discount;
        EXPECT_EQ(outcome.done, c.taken) << c.type << " " << c.discount;
        EXPECT_EQ(state.core().row.discountError.value_or(""),
                  c.taken ? "" : "Discount cannot be more than the amount")
            << c.type << " " << c.discount;
        EXPECT_EQ(state.core().lines.size(), c.taken ? 1u : 0u) << c.type << " " << c.discount;
        // Holds for the refused cases too, where there are no lines and the taxable amount is 0.
        EXPECT_GE(state.core().totals().taxableAmountPaise, 0) << c.type << " " << c.discount;
    }
}

TEST_F(InvoiceEditorTest, APostingTheBooksRefuseIsToldInPlainWords) {
    // A line worth less than nothing, as a draft saved before discounts were checked holds it.
    auto state = newInvoice();
    state.core().bindBillParty(customer);
    ASSERT_TRUE(enter(state, pens, "2").done);
    // Changes the line behind the entry row, which would refuse this discount. 500 % of 20000 is
    // 100000, so the line is worth 20000 - 100000 = -80000 before tax.
    LineItem& line = state.core().lines.front();
    line.discountType = "PERCENT";
    line.discountValue = 50000;
    line = DocumentTax::repriceLine(line, false, true);
    // Saving a draft accepts the negative line; the refusal comes only when it is posted.
    const EditorOutcome saved = state.saveInvoice({});
    ASSERT_TRUE(saved.done) << saved.error;
    const auto books = bookCounts();

    auto reopened = reopen(*saved.savedInvoice);
    const EditorOutcome refused = reopened.markAsPosted("DRAFT", {});
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.error,
              "Invoice posting failed: An amount of this document cannot be booked. Check its lines, discounts and "
              "totals");
    // Equal counts and a status still at DRAFT show that the refused posting left no partial
    // entries.
    EXPECT_EQ(bookCounts(), books);
    EXPECT_EQ(statusOf("invoice", saved.savedInvoice->docId), "DRAFT");
}

TEST_F(InvoiceEditorTest, PostingBooksTheDraftOnceAndReturnsToTheList) {
    const Invoice draft = savedDraft(customer, "3", true);
    auto state = reopen(stored(draft.docId));
    state.core().received = "100.00";
    // beginPost answers either a draft to post or an outcome that ends the attempt. After a draft,
    // run does the posting and finish hands its result back to the editor, which clears saving;
    // until then a further beginPost is turned away.
    auto begun = state.beginPost("DRAFT");
    ASSERT_TRUE(std::holds_alternative<InvoiceDraft>(begun));
    // A second press while the first runs does nothing.
    auto second = state.beginPost("DRAFT");
    ASSERT_TRUE(std::holds_alternative<EditorOutcome>(second));
    EXPECT_FALSE(std::get<EditorOutcome>(second).done);
    EXPECT_TRUE(std::get<EditorOutcome>(second).error.empty());
    const EditorOutcome posted = state.finish(InvoicePosting::run(std::get<InvoiceDraft>(begun), {}));
    ASSERT_TRUE(posted.done) << posted.error;
    EXPECT_EQ(posted.next, EditorOutcome::Next::BackToList);
    EXPECT_FALSE(state.core().saving);

    const Invoice after = stored(draft.docId);
    EXPECT_EQ(after.status, "POSTED");
    EXPECT_EQ(after.docNumber, "INV/0001");
    EXPECT_EQ(after.paymentPaise, 10000);
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), Decimal::fromInt(97));
    // Negative because the customer is debited: 3 pens give 30000 taxable and 5400 GST, so -35400
    // here, 30000 on sales and 5400 on output tax. The 100.00 received does not reduce this leg.
    EXPECT_EQ(netCredit("INV/0001", *customer.accountId), -after.payableAmountPaise);
    EXPECT_EQ(netCredit("INV/0001", "acc-SALE"), after.taxableAmountPaise);
    EXPECT_EQ(netCredit("INV/0001", "acc-GST_OUTPUT"), after.cgstPaise + after.sgstPaise);
    expectSoundBooks();

    // The same draft posted again, or made a cash sale and saved, from an editor opened before the
    // posting: refused on the stored row before a number is asked; nothing more is booked.
    const auto books = bookCounts();
    const int calls = misc.callCount();
    // draft is the copy taken before the posting and still says DRAFT, so only a look at the
    // stored row can reveal that the invoice is posted.
    auto stale = reopen(draft);
    EXPECT_EQ(stale.markAsPosted("DRAFT", {}).error, "Invoice already POSTED");
    auto staleCash = reopen(draft);
    // Switching to the cash party matters because a cash sale is numbered on saving; the refusal
    // has to come before that request.
    staleCash.core().bindBillParty(cashParty);
    EXPECT_EQ(staleCash.saveInvoice({}).error, "Failed: Posted invoice cannot be modified");
    EXPECT_EQ(misc.callCount(), calls) << "no number is spent";
    EXPECT_EQ(bookCounts(), books);
    EXPECT_EQ(reopen(after).markAsPosted("POSTED", {}).error, "Invoice already POSTED");
}

TEST_F(InvoiceEditorTest, AFailedPostingLeavesTheDraftAsItWasAndSaysWhy) {
    const Invoice draft = savedDraft(customer);
    // The whole row is kept, so a change to any column, the number included, shows up in
    // expectUnchanged after each failure.
    const Json before = *db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({draft.docId}));
    const auto books = bookCounts();
    auto expectUnchanged = [&] {
        Json now = *db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({draft.docId}));
        EXPECT_EQ(now, before);
        EXPECT_EQ(bookCounts(), books);
        EXPECT_EQ(liveLines(draft.docId), 1);
    };

    auto state = reopen(draft);
    online = false;
    EXPECT_EQ(state.markAsPosted("DRAFT", {}).error,
              "Invoice posting failed: Please connect to the internet to process invoice");
    expectUnchanged();
    online = true;

    misc.failWith("Document number service unavailable");
    EXPECT_EQ(state.markAsPosted("DRAFT", {}).error, "Invoice posting failed: Document number service unavailable");
    // The number service failed, so the editor must hold no number and the next attempt asks
    // again.
    EXPECT_TRUE(state.docNumber.empty());
    expectUnchanged();
    misc.succeed();

    // The number is issued, then the books refuse: the editor keeps the number and the next
    // attempt posts under it without asking the server again.
    dropAccount("SALE");
    const EditorOutcome refused = state.markAsPosted("DRAFT", {});
    // rfind with position 0 matches only at the start, so this checks the prefix alone; the next
    // line wants the missing account named somewhere in the rest.
    EXPECT_EQ(refused.error.rfind("Invoice posting failed: ", 0), 0u) << refused.error;
    EXPECT_NE(refused.error.find("SALE"), std::string::npos) << refused.error;
    EXPECT_EQ(state.docNumber, "INV/0001");
    EXPECT_FALSE(state.core().saving);
    // The issued number lives only in the editor at this point: the stored row is still exactly as
    // it was.
    expectUnchanged();
    addAccount("acc-SALE", "SALE", 1, "Income");
    // The account is looked up through a cache, so putting the row back is not enough without a
    // reload.
    AccountCacheService::instance().load("c1");
    const int calls = misc.callCount();
    ASSERT_TRUE(state.markAsPosted("DRAFT", {}).done);
    EXPECT_EQ(misc.callCount(), calls);
    EXPECT_EQ(stored(draft.docId).docNumber, "INV/0001");

    // A closed year is named as such and spends no number.
    auto late = reopen(savedDraft(customer));
    // One second past the end of the only year this test has. The refusal comes before a number is
    // requested, so the call count stays the same.
    late.core().docDate = kFy1End + 1000;
    EXPECT_EQ(late.markAsPosted("DRAFT", {}).error, "Financial year is not open for selected document date");
    EXPECT_EQ(misc.callCount(), calls);
}

TEST_F(InvoiceEditorTest, ACashSaleIsNumberedOnceWhenFirstSaved) {
    auto state = newInvoice();
    state.core().bindBillParty(cashParty);
    // Picking the cash party switches the invoice to fully paid, and the amount then follows the
    // total: two pens with tax make 236.00 received.
    EXPECT_TRUE(state.core().fullyPaid());
    ASSERT_TRUE(enter(state, pens, "2").done);
    EXPECT_EQ(state.core().received, CommonUtil::paiseToRupees(state.core().payableAmountPaise()));
    online = false;
    // A cash sale needs its number when it is saved, so being offline stops even the save, and no
    // row is written without one.
    EXPECT_EQ(state.saveInvoice({}).error, "Failed: Please connect to the internet to process invoice");
    EXPECT_EQ(count("invoice"), 0);
    online = true;
    const EditorOutcome first = state.saveInvoice({});
    ASSERT_TRUE(first.done) << first.error;
    EXPECT_EQ(first.savedInvoice->docNumber, "INV/0001");
    auto reopened = reopen(stored(first.savedInvoice->docId));
    ASSERT_TRUE(reopened.saveInvoice({}).done);
    // Counts the whole test: the offline attempt and the second save made no request, and the
    // posting that follows reuses INV/0001 too.
    EXPECT_EQ(misc.callCount(), 1);
    ASSERT_TRUE(reopened.markAsPosted("DRAFT", {}).done);
    EXPECT_EQ(stored(first.savedInvoice->docId).docNumber, "INV/0001");
    EXPECT_EQ(misc.lastNumber("c1", "INV"), 1);
}

TEST_F(InvoiceEditorTest, ADraftTurnedIntoACashSaleKeepsTheNumberItIsGiven) {
    const Invoice draft = savedDraft(customer);
    // A credit draft has no number until it is posted; the change to a cash party below is what
    // makes the save request one.
    EXPECT_FALSE(stored(draft.docId).docNumber);
    const int calls = misc.callCount();
    auto state = reopen(stored(draft.docId));
    state.core().bindBillParty(cashParty);
    const EditorOutcome saved = state.saveInvoice({});
    ASSERT_TRUE(saved.done) << saved.error;
    EXPECT_EQ(state.docNumber, "INV/0001");
    EXPECT_EQ(stored(draft.docId).docNumber, "INV/0001");

    // Opened again from the list, it neither asks for another number nor posts under one.
    auto reopened = reopen(stored(draft.docId));
    EXPECT_EQ(reopened.docNumber, "INV/0001");
    ASSERT_TRUE(reopened.saveInvoice({}).done);
    // One request in all, made by the save that turned the draft into a cash sale. Had the number
    // not reached the stored row, this reopened editor would have asked for a second.
    EXPECT_EQ(misc.callCount(), calls + 1);
    const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
    ASSERT_TRUE(posted.done) << posted.error;
    EXPECT_EQ(misc.lastNumber("c1", "INV"), 1);
    EXPECT_EQ(stored(draft.docId).docNumber, "INV/0001");
    EXPECT_EQ(stored(draft.docId).status, "POSTED");
}

TEST_F(InvoiceEditorTest, AnOrderReferenceMustNameAnOrderThatMayBeInvoiced) {
    auto state = reopen(savedDraft(customer));
    const auto books = bookCounts();
    state.core().refNo = "SO-404";
    EXPECT_EQ(state.markAsPosted("DRAFT", {}).error, "No order found for reference SO-404");
    storeOrder("o1", "SO-1", "PURCHASE_ORDER");
    // Typed in lower case on purpose: the complaint is about the order's type, so SO-1 was found
    // regardless of case.
    state.core().refNo = "so-1";
    EXPECT_EQ(state.markAsPosted("DRAFT", {}).error, "Cannot convert PURCHASE_ORDER to SALE");
    EXPECT_EQ(bookCounts(), books);

    // Typing a reference: an order fills the parties and lines, a number of no order leaves the
    // entered lines alone, and an answer for text the field no longer holds is dropped.
    auto typed = newInvoice("PURCHASE");
    typed.core().bindBillParty(supplier);
    ASSERT_TRUE(enter(typed, pens, "2").done);
    const auto entered = typed.core().lines;
    typed.core().refNo = "SO-40";
    typed.applyOrderLookup(InvoiceEditor::readOrder("SO-40", company, "PURCHASE", typed.core().docDate));
    EXPECT_EQ(typed.core().lines, entered);
    // Has no WHERE clause because o1 is the only order stored so far. It gives the order a party
    // for the lookup to fill in.
    db().execute("UPDATE order_entry SET party_id = ?", Json::array({supplier.partyId}));
    const auto found = InvoiceEditor::readOrder("SO-1", company, "PURCHASE", typed.core().docDate);
    ASSERT_TRUE(found.order);
    // The answer was read for SO-1, but the field has moved on to SO-12. Applying it now would
    // wipe the lines for a reference the user is no longer typing.
    typed.core().refNo = "SO-12";
    typed.applyOrderLookup(found);
    EXPECT_EQ(typed.core().lines, entered);
    typed.core().refNo = "SO-1";
    typed.applyOrderLookup(found);
    EXPECT_TRUE(typed.core().lines.empty());  // the order has no lines
    EXPECT_EQ(typed.core().parties().billPartyAccountId(), supplier.accountId);
}

// Numbers restart every year, so SO/0001 is both a March order and an April one. The editor fills
// an invoice from the order that posting then takes up: the latest of that number dated on or
// before the invoice, so a late March invoice gets March's order, not the newer April one.
TEST_F(InvoiceEditorTest, AnOrderReferenceFillsFromTheOrderOfTheInvoicesYear) {
    constexpr std::int64_t kDay = 24LL * 3600 * 1000;
    // The second year begins one millisecond after the first ends, so there is no gap and no
    // overlap between them.
    files.seedYear("fy2", "c1", kFy1End + 1, kFy1End + 365 * kDay);
    storeOrder("march", "SO/0001", "SALE_ORDER",
               {{"order_date", kFy1End - 10 * kDay}, {"fy_id", "fy1"}, {"party_id", customer.partyId},
                {"place_of_supply", "27"}});
    storeOrder("april", "SO/0001", "SALE_ORDER",
               {{"order_date", kFy1End + 5 * kDay}, {"fy_id", "fy2"}, {"party_id", gujaratCustomer.partyId},
                {"place_of_supply", "24"}, {"igst_paise", 100}});
    struct Case {
        const char* what;
        std::int64_t invoiceDate;
        const char* order;
        bool interState;
    };
    // March's order is dated 10 days before the year end and April's 5 days after it. An invoice 2
    // days into April still gets March's, as April's lies in its future; at 6 days both qualify
    // and the later one wins.
    const Case cases[] = {
        {"a late March invoice", kFy1End - 2 * kDay, "march", false},
        {"an April invoice before April's order", kFy1End + 2 * kDay, "march", false},
        {"an April invoice after April's order", kFy1End + 6 * kDay, "april", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = newInvoice();
        state.core().docDate = c.invoiceDate;
        state.core().refNo = "SO/0001";
        const auto lookup = InvoiceEditor::readOrder("SO/0001", company, "SALE", state.core().docDate);
        ASSERT_TRUE(lookup.order);
        EXPECT_EQ(lookup.order->orderEntryId, c.order);
        state.applyOrderLookup(lookup);
        EXPECT_EQ(state.core().isInterState(), c.interState);
        // Posting looks the order up by itself, so it must arrive at the same one the editor was
        // filled from.
        const auto posting = InvoicePosting::validateOrder("SO/0001", "c1", "SALE", state.core().docDate);
        ASSERT_TRUE(posting.order) << posting.error;
        EXPECT_EQ(posting.order->orderEntryId, c.order);
    }
}

// An invoice filled from an out-of-state order is taxed as that order was, as IGST, whatever side
// the editor stood on before.
TEST_F(InvoiceEditorTest, AnInvoiceFromAnOrderTakesTheOrdersPlaceOfSupply) {
    // This editor is never saved; it only produces correctly taxed lines for the order. Two pens
    // are 20000, with 3600 IGST.
    auto ordered = newInvoice();
    ordered.core().bindBillParty(gujaratCustomer);
    ASSERT_TRUE(enter(ordered, pens, "2").done);
    ASSERT_TRUE(ordered.core().isInterState());
    const std::int64_t igst = ordered.core().igstPaise();
    ASSERT_GT(igst, 0);
    storeOrder("o7", "SO-7", "SALE_ORDER",
               {{"party_id", gujaratCustomer.partyId}, {"ship_party_id", gujaratCustomer.partyId},
                {"place_of_supply", "24"}, {"igst_paise", igst}});
    // The lines are stored under the order's id and type, which is how the lookup finds them.
    db().inTransaction(
        [&](Txn& txn) { DocumentLines::insertLineItems(txn, "o7", "SALE_ORDER", ordered.core().lines); });

    auto state = newInvoice();
    // Starts on the intra-state side, so the IGST found below can only have come from applying the
    // order.
    state.core().bindBillParty(customer);
    ASSERT_FALSE(state.core().isInterState());
    state.core().refNo = "SO-7";
    state.applyOrderLookup(InvoiceEditor::readOrder("SO-7", company, "SALE", state.core().docDate));
    EXPECT_TRUE(state.core().isInterState());
    EXPECT_EQ(state.core().placeOfSupply(), "24");
    ASSERT_EQ(state.core().lines.size(), 1u);
    EXPECT_EQ(state.core().igstPaise(), igst);
    EXPECT_EQ(state.core().cgstPaise() + state.core().sgstPaise(), 0);
}

}  // namespace
}  // namespace qv
