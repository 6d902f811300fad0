/*
 * Drives credit and debit notes through NoteEditor, from the invoice they refer to until they are
 * posted, and checks the refusals on the way. Fields such as date, party, lines and reference are
 * set on core(), while looking up the reference, saving and posting are called on the editor
 * itself. A note takes its invoice either by id, when started from a card, or by a typed number,
 * which may match invoices of several years. Saving stores a draft; only posting moves stock and
 * ledger and uses up the invoice's quantity. Tests therefore reopen the stored draft before
 * posting it.
 */
#include "services/notes/NoteEditor.h"

#include "EditorFixture.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockLedger.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/invoices/InvoiceListState.h"
#include "services/notes/NoteSaving.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

class NoteEditorTest : public test::EditorFixture {
protected:
    // 100 of these are in stock before the sale, 95 after it.
    Item pens;
    Invoice sale;  // posted: 5 pens at 100.00 to the customer, flat discount 5.00, 18 % intra-state

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
        sale = postedSale("5");
    }

    // Round-off is off by default, so the sale stays at exactly 58410 and amounts can be compared
    // to the paisa.
    Invoice postedSale(const std::string& quantity, bool roundOff = false) {
        return postedInvoice("SALE", customer, quantity, roundOff);
    }

    // The party has to suit the document type: the tests pass a customer for a sale and a supplier
    // for a purchase. The flat 5.00 discount applies to any quantity, so 2 pens come to 20000 -
    // 500 = 19500 before tax.
    Invoice postedInvoice(const std::string& docType, const Party& party, const std::string& quantity,
                          bool roundOff) {
        InvoiceEditor invoice(company, std::nullopt, docType, false, ScreenMode::create);
        invoice.core().docDate = kDocDate;
        invoice.load();
        invoice.core().bindBillParty(party);
        invoice.core().pickItem(pens);
        invoice.core().row.qty = quantity;
        invoice.core().row.discount = "5";
        invoice.core().setRoundOffEnabled(roundOff);
        EXPECT_TRUE(invoice.addOrUpdateItem({}).done);
        const EditorOutcome saved = invoice.saveInvoice({});
        // Posting starts from a second editor loaded with the saved draft, the way a user would
        // open it from the list. The invoice is then read from its row, since `saved` was filled
        // before posting.
        InvoiceEditor reopened(company, *saved.savedInvoice, docType, false, ScreenMode::edit);
        reopened.load();
        const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
        EXPECT_TRUE(posted.done) << posted.error;
        return Invoice::fromJson(*db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({saved.savedInvoice->docId})));
    }

    // A note started from `invoice`'s card, as "Convert to Return" starts one.
    NoteEditor fromInvoice(const Invoice& invoice, const std::string& docType = "CREDIT_NOTE") {
        // Passes the document id and not the number, so there is no choice between years to make,
        // even when two invoices share a number.
        NoteEditor note(company, std::nullopt, docType, false, ScreenMode::create, invoice.docId);
        note.core().docDate = kDocDate;
        note.load();
        return note;
    }

    NoteEditor reopen(const std::string& docId) {
        auto row = db().queryOne("SELECT * FROM credit_debit_note WHERE doc_id = ?", Json::array({docId}));
        // The type is fixed to CREDIT_NOTE, so this helper does not suit a stored debit note.
        NoteEditor note(company, CreditDebitNote::fromJson(*row), "CREDIT_NOTE", false, ScreenMode::edit);
        note.load();
        return note;
    }

    // A return of `quantity` pens against the sale, entered in place of the invoice's line.
    static EditorOutcome returnPens(NoteEditor& note, const Item& item, const std::string& quantity) {
        // Removes the line copied from the invoice, because adding the same item a second time is
        // refused. The caller's note must therefore have been loaded from its invoice.
        note.core().removeItem(0);
        note.core().pickItem(item);
        note.core().row.qty = quantity;
        return note.addOrUpdateItem();
    }

    // Takes the note inserted last, by rowid. Once a second note is saved the first can no longer
    // be reached this way, so tests that need both keep the first id.
    CreditDebitNote storedNote() {
        return CreditDebitNote::fromJson(*db().queryOne("SELECT * FROM credit_debit_note ORDER BY rowid DESC LIMIT 1"));
    }
};

TEST_F(NoteEditorTest, APartialReturnRefundsOnlyWhatComesBack) {
    auto note = fromInvoice(sale);
    EXPECT_EQ(note.core().refNo, *sale.docNumber);
    EXPECT_EQ(note.core().parties().bill().partyId, customer.partyId);
    ASSERT_EQ(note.core().lines.size(), 1u);
    // 49500 taxable plus 8910 tax, that is 58410, the same as the payable amount because the
    // invoice was not rounded.
    EXPECT_EQ(note.core().grandTotalPaise(), sale.grandTotalPaise);
    EXPECT_EQ(note.core().payableAmountPaise(), 58410);  // as unrounded as its invoice

    ASSERT_TRUE(returnPens(note, pens, "2").done);
    const LineItem& line = note.core().lines[0];
    EXPECT_EQ(line.subtotalPaise, 20000);
    EXPECT_EQ(line.discountPaise, 200);  // 500 x 2 / 5
    EXPECT_EQ(line.taxableAmountPaise, 19800);
    // 18 % of 19800, tested as a sum of both halves of the intra-state tax.
    EXPECT_EQ(line.cgstPaise + line.sgstPaise, 3564);
    note.core().received = "";
    const EditorOutcome saved = note.saveNote();
    ASSERT_TRUE(saved.done) << saved.error;
    EXPECT_EQ(saved.success, "Note successfully saved");
    EXPECT_EQ(saved.next, EditorOutcome::Next::BackToList);

    const CreditDebitNote draft = storedNote();
    EXPECT_EQ(draft.status, "DRAFT");
    EXPECT_EQ(draft.baseDocType, "SALE");
    EXPECT_EQ(draft.taxableAmountPaise, 19800);
    // The draft is loaded afresh, so what gets posted is the stored line of 2 pens.
    auto reopened = reopen(draft.docId);
    EXPECT_EQ(reopened.core().lines.size(), 1u);
    const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
    ASSERT_TRUE(posted.done) << posted.error;
    EXPECT_EQ(posted.success, "Credit Note successfully saved");

    const CreditDebitNote after = storedNote();
    EXPECT_EQ(after.status, "POSTED");
    ASSERT_TRUE(after.docNumber);
    // 100 - 5 sold + 2 returned. Only the posted note brings the pens back.
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), Decimal::fromInt(97));
    // The signs are those of a sale turned round: credit to the customer, debit to sales and to
    // output GST.
    EXPECT_EQ(netCredit(*after.docNumber, *customer.accountId), after.payableAmountPaise);
    EXPECT_EQ(netCredit(*after.docNumber, "acc-SALE"), -after.taxableAmountPaise);
    EXPECT_EQ(netCredit(*after.docNumber, "acc-GST_OUTPUT"), -(after.cgstPaise + after.sgstPaise));
    expectSoundBooks();
    EXPECT_EQ(reopen(after.docId).markAsPosted("POSTED", {}).error, "Document already POSTED");
}

TEST_F(NoteEditorTest, ReturnsStayWithinWhatTheInvoiceStillHolds) {
    auto note = fromInvoice(sale);
    EXPECT_EQ(returnPens(note, pens, "6").error,
              "Selected Quantity should not be more than Original Quantity");
    ASSERT_TRUE(returnPens(note, pens, "3").done);
    // One more pen would make 4 of 5, so the quantity is allowed and only the duplicate item can
    // be the reason for refusal.
    note.core().pickItem(pens);
    note.core().row.qty = "1";
    EXPECT_EQ(note.addOrUpdateItem().error, "Item Pens already added — edit it instead.");
    Item other = storeItem("Ink", 1000, "5");
    note.core().pickItem(other);
    EXPECT_EQ(note.addOrUpdateItem().error, "Item not found in original invoice");
    ASSERT_TRUE(note.saveNote().done);
    // Kept now, because storedNote() will return the second note once that is saved.
    const std::string firstId = storedNote().docId;

    // A draft returns nothing yet: its 3 pens can still go on another note.
    auto second = fromInvoice(sale);
    // The two drafts together hold 6 of the 5 pens sold. That is accepted, as neither has been
    // posted.
    ASSERT_TRUE(returnPens(second, pens, "3").done);
    ASSERT_TRUE(second.saveNote().done);
    // Once posted, 3 of the 5 are back: 3 more cannot come back, 2 can.
    ASSERT_TRUE(reopen(firstId).markAsPosted("DRAFT", {}).done);
    // Saving the second note again repeats the check against posted returns: 5 - 3 leaves 2, fewer
    // than its 3.
    EXPECT_EQ(second.saveNote().error,
              "Note save failed: Cannot return 3 as only  2 item available for returned'");
    // A deleted note gives its quantity back.
    db().execute("UPDATE credit_debit_note SET is_deleted = 1 WHERE doc_id = ?", Json::array({firstId}));
    EXPECT_TRUE(second.saveNote().done);
}

// Invoice numbers restart each financial year: last year's invoice of the same number is not this
// year's. A typed number that both years carry is asked about, a note of last year sees only last
// year's invoice, a note started from a card takes that very invoice, and last year's returns
// count nothing against this year's invoice.
TEST_F(NoteEditorTest, AnInvoiceNumberNamesOneInvoiceOnlyWithinItsYear) {
    // A copy keeps the number and party of this year's sale. Id, year, date and amount are changed
    // so that the two can be told apart.
    Invoice lastYear = sale;
    lastYear.docId = "last-year";
    lastYear.fyId = "fy0";
    lastYear.docDate = kFy1Start - 10LL * 24 * 60 * 60 * 1000;
    lastYear.payableAmountPaise = 12345;
    db().inTransaction([&](Txn& txn) { InvoiceRepo::addInvoice(txn, lastYear); });
    const std::string number = *sale.docNumber;

    // With the note dated this year both invoices qualify, so none is taken and both come back as
    // candidates.
    const auto bothYears = NoteEditor::readInvoiceByRef(number, company, kDocDate, "CREDIT_NOTE");
    EXPECT_FALSE(bothYears.invoice);
    EXPECT_EQ(bothYears.candidates.size(), 2u);
    // Dated last year, the note comes before this year's invoice, which leaves a single match that
    // is taken without asking.
    EXPECT_EQ(NoteEditor::readInvoiceByRef(number, company, lastYear.docDate, "CREDIT_NOTE").invoice->docId, "last-year");
    auto fromLastYear = fromInvoice(lastYear);
    ASSERT_TRUE(fromLastYear.refInvoice());
    EXPECT_EQ(fromLastYear.refInvoice()->docId, "last-year");
    EXPECT_EQ(fromLastYear.core().refNo, number);
    EXPECT_EQ(fromInvoice(sale).refInvoice()->docId, sale.docId);

    CreditDebitNote lastYearsReturn;
    // Assigns only the DocumentParties part of the invoice, leaving the note's own fields to be
    // filled in below.
    static_cast<DocumentParties&>(lastYearsReturn) = lastYear;  // the same customer
    lastYearsReturn.docId = "last-years-return";
    lastYearsReturn.companyId = company.companyId;
    lastYearsReturn.fyId = "fy0";
    lastYearsReturn.docNumber = "CN/1";
    lastYearsReturn.docType = "CREDIT_NOTE";
    lastYearsReturn.baseDocType = "SALE";
    lastYearsReturn.docDate = lastYear.docDate;
    lastYearsReturn.status = "POSTED";
    lastYearsReturn.isReturn = 1;
    // A plain number is read within the note's own year, fy0 here. A reference to another year's
    // invoice is stored as an id instead.
    lastYearsReturn.referenceNo = number;
    // Exactly the amount of this year's sale, so if the note were wrongly counted against it the
    // answer would be "Fully Returned" and not "No Return". It also covers last year's 12345.
    lastYearsReturn.payableAmountPaise = sale.payableAmountPaise;
    lastYearsReturn.deviceId = "maker";
    db().inTransaction([&](Txn& txn) { CreditDebitNoteRepo::addReturn(txn, CreditDebitNote::create(lastYearsReturn)); });
    EXPECT_EQ(InvoiceListState::verifyReturn(sale, "SALE", company.companyId), "No Return");
    EXPECT_EQ(InvoiceListState::verifyReturn(lastYear, "SALE", company.companyId), "Fully Returned");
}

// A typed number is looked up in every year begun by the note's date, among the posted invoices
// of the note's side: one is taken whatever its year, several are offered and none taken.
TEST_F(NoteEditorTest, ATypedNumberFindsItsInvoiceInWhicheverYearHoldsIt) {
    // A third year starting right after the first ends, so that invoices later than the note can
    // be stored. The LL is needed: 365 days in milliseconds is about 31.5 thousand million, too
    // large for a 32-bit int.
    files.seedYear("fy2", "c1", kFy1End + 1, kFy1End + 365LL * 24 * 60 * 60 * 1000);
    // One invoice to store for a case. The defaults describe a posted, live sale, so a case spells
    // out only what differs.
    struct Stored {
        std::string id;
        std::string fyId;
        std::string docType = "SALE";
        std::string status = "POSTED";
        int cancelled = 0;
    };
    // One lookup: the invoices that exist, then the expected result. At most one of `taken` and
    // `offered` is filled; both are empty when nothing is found.
    struct Case {
        std::string name;
        std::string noteType;
        std::vector<Stored> invoices;
        std::string taken;                  // empty: none taken
        std::vector<std::string> offered;  // the candidates, oldest year first
    };
    const std::vector<Case> cases = {
        {"this year only", "CREDIT_NOTE", {{"a1", "fy1"}}, "a1", {}},
        {"last year only", "CREDIT_NOTE", {{"b0", "fy0"}}, "b0", {}},
        {"both years are asked about", "CREDIT_NOTE", {{"c1", "fy1"}, {"c0", "fy0"}}, "", {"c0", "c1"}},
        {"a later year is not offered", "CREDIT_NOTE", {{"d1", "fy1"}, {"d2", "fy2"}}, "d1", {}},
        {"a later year's alone is not found", "CREDIT_NOTE", {{"e2", "fy2"}}, "", {}},
        {"a draft is not offered", "CREDIT_NOTE", {{"f0", "fy0", "SALE", "DRAFT"}, {"f1", "fy1"}}, "f1", {}},
        {"a cancelled one is not offered", "CREDIT_NOTE", {{"g0", "fy0", "SALE", "POSTED", 1}, {"g1", "fy1"}}, "g1", {}},
        {"a credit note sees sales", "CREDIT_NOTE", {{"h0", "fy0", "PURCHASE"}, {"h1", "fy1"}}, "h1", {}},
        {"a debit note sees purchases", "DEBIT_NOTE", {{"i0", "fy0", "PURCHASE"}, {"i1", "fy1"}}, "i0", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Invoices of earlier cases stay in the database, so each case gets a number of its own:
        // T/1, T/2 and so on.
        const std::string number = "T/" + std::to_string(++n);
        for (const Stored& stored : c.invoices) {
            Invoice fields = invoice(stored.id, number, stored.docType, 10000);
            fields.fyId = stored.fyId;
            fields.status = stored.status;
            fields.isCancelled = stored.cancelled;
            fields.partyId = stored.docType == "SALE" ? customer.partyId : supplier.partyId;
            // The date must agree with the year id: one second before fy1 begins for fy0, one
            // second after it ends for fy2, and the common test date otherwise.
            fields.docDate = stored.fyId == "fy0" ? kFy1Start - 1000 : stored.fyId == "fy2" ? kFy1End + 1000 : kDocDate;
            storeInvoice(fields);
        }
        // Padded with blanks to show that the typed number is trimmed before the search.
        const auto lookup = NoteEditor::readInvoiceByRef(" " + number + " ", company, kDocDate, c.noteType);
        EXPECT_EQ(lookup.invoice ? lookup.invoice->docId : "", c.taken);
        std::vector<std::string> offered;
        for (const auto& candidate : lookup.candidates) {
            offered.push_back(candidate.invoiceId);
            EXPECT_EQ(candidate.number, number);
            EXPECT_EQ(candidate.amountPaise, 10000);
        }
        EXPECT_EQ(offered, c.offered);
        // Only a choice between two years needs labels to tell equal numbers apart. The oldest
        // comes first, as in `offered`.
        if (offered.size() == 2) {
            EXPECT_EQ(lookup.candidates[0].yearLabel, "FY 2023-24");
            EXPECT_EQ(lookup.candidates[1].yearLabel, "FY 2024-25");
        }
    }
}

// A number of two years takes neither invoice nor party until the user picks one; the pick is
// taken by id, and the saved note names last year's invoice so that its year is known.
TEST_F(NoteEditorTest, ANumberOfTwoYearsWaitsForTheUsersChoice) {
    Invoice lastYear = sale;
    lastYear.docId = "last-year";
    lastYear.fyId = "fy0";
    lastYear.docDate = kFy1Start - 10LL * 24 * 60 * 60 * 1000;
    // The lines are copied as well, since the note is later filled from this invoice and saved as
    // a return.
    storeInvoice(lastYear, DocumentLines::getLineItems(sale.docId, "SALE", company.companyId));
    const std::string number = *sale.docNumber;

    NoteEditor note(company, std::nullopt, "CREDIT_NOTE", false, ScreenMode::create);
    note.core().docDate = kDocDate;
    note.load();
    // A party different from the invoice's is bound first, so an early takeover of the invoice's
    // customer would be noticed.
    note.core().bindBillParty(gujaratCustomer);
    note.core().refNo = number;
    note.loadInvoiceByRef(number);
    ASSERT_EQ(note.yearChoices().size(), 2u);
    EXPECT_FALSE(note.refInvoice());
    EXPECT_TRUE(note.core().lines.empty());
    EXPECT_EQ(note.core().parties().bill().partyId, gujaratCustomer.partyId) << "the party is left alone";
    EXPECT_EQ(note.refError, NoteEditor::chooseYearText(number));
    // Saving is blocked with the same question until a year is picked, and nothing is written.
    EXPECT_EQ(note.saveNote().error, NoteEditor::chooseYearText(number));
    EXPECT_EQ(count("credit_debit_note"), 0);

    // The first choice is the oldest year. Reading by id leaves no doubt which invoice is meant,
    // and applying it fills party and lines and clears both the question and the choices.
    note.applyInvoiceByRef(NoteEditor::readInvoiceById(note.yearChoices().front().invoiceId, company));
    ASSERT_TRUE(note.refInvoice());
    EXPECT_EQ(note.refInvoice()->docId, "last-year");
    EXPECT_TRUE(note.refError.empty());
    EXPECT_TRUE(note.yearChoices().empty());
    EXPECT_EQ(note.core().parties().bill().partyId, customer.partyId);
    ASSERT_TRUE(note.saveNote().done);
    // The id is stored because the bare number would be taken for the invoice of the note's own
    // year.
    EXPECT_EQ(storedNote().referenceNo, "last-year");
}

// A full return credits exactly what the invoice charged, and only a posted note returns it.
TEST_F(NoteEditorTest, AFullReturnTakesTheInvoicesRoundOffAndCountsOncePosted) {
    for (const bool rounded : {false, true}) {
        SCOPED_TRACE(rounded ? "rounded invoice" : "unrounded invoice");
        // Each round sells another 5 pens. Every full return brings them back, so stock does not
        // run short in the second round.
        const Invoice invoice = postedSale("5", rounded);
        // Makes sure the case tests something: 58410 rounds to 58400, so a round-off of 10 paise
        // exists only when rounding is on.
        ASSERT_EQ(invoice.roundOffPaise != 0, rounded);
        auto note = fromInvoice(invoice);
        EXPECT_EQ(note.core().roundOffEnabled(), rounded);
        // The note copies the invoice's rounding choice. With a rounding of its own it could be 10
        // paise off, and a full return would not match what was charged.
        EXPECT_EQ(note.core().payableAmountPaise(), invoice.payableAmountPaise);
        ASSERT_TRUE(note.saveNote().done);
        EXPECT_EQ(InvoiceListState::verifyReturn(invoice, "SALE", "c1"), "No Return");
        ASSERT_TRUE(reopen(storedNote().docId).markAsPosted("DRAFT", {}).done);
        EXPECT_EQ(storedNote().payableAmountPaise, invoice.payableAmountPaise);
        EXPECT_EQ(InvoiceListState::verifyReturn(invoice, "SALE", "c1"), "Fully Returned");
    }
}

// A note refused at posting (more back than the invoice still holds, a date in no open year) asks
// the server for no number.
TEST_F(NoteEditorTest, ANoteRefusedAtPostingAsksForNoNumber) {
    auto first = fromInvoice(sale);
    // 4 and 3 exceed the 5 sold, but both can be saved because drafts do not reserve any quantity.
    ASSERT_TRUE(returnPens(first, pens, "4").done);
    ASSERT_TRUE(first.saveNote().done);
    const std::string firstId = storedNote().docId;
    auto second = fromInvoice(sale);
    ASSERT_TRUE(returnPens(second, pens, "3").done);
    ASSERT_TRUE(second.saveNote().done);
    const std::string secondId = storedNote().docId;
    ASSERT_TRUE(reopen(firstId).markAsPosted("DRAFT", {}).done);

    // Read after the first note was posted, so its own request to the server is already in the
    // count.
    const int calls = misc.callCount();
    const std::string tooMany = reopen(secondId).markAsPosted("DRAFT", {}).error;
    EXPECT_NE(tooMany.find("Cannot return 3 as only  1 item available"), std::string::npos) << tooMany;
    auto late = reopen(secondId);
    // This note is still 3 pens against 1 available, yet the closed year is what gets reported, so
    // the date is checked before the quantity. No year after fy1 is seeded in this test.
    late.core().docDate = kFy1End + 1000;
    EXPECT_EQ(late.markAsPosted("DRAFT", {}).error, NoteSaving::kYearClosed);
    // Both refusals came before the request for a number. Asking first would use up a number for a
    // note that is never posted.
    EXPECT_EQ(misc.callCount(), calls);
}

// A credit note reverses a sale and a debit note a purchase; the other side is refused at the
// reference, before anything is taken from it.
TEST_F(NoteEditorTest, ANoteRefersOnlyToAnInvoiceOfItsOwnSide) {
    const Invoice purchase = postedInvoice("PURCHASE", supplier, "2", false);
    struct Case {
        std::string noteType;
        Invoice reference;
        std::string refusal;
    };
    const Case cases[] = {
        {"CREDIT_NOTE", purchase, "A credit note refers to a sale invoice"},
        {"DEBIT_NOTE", sale, "A debit note refers to a purchase invoice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noteType);
        // The invoice is given by id, so this covers the check on a note started from a card. The
        // typed number is covered further down.
        auto note = fromInvoice(c.reference, c.noteType);
        EXPECT_EQ(note.refError, c.refusal);
        EXPECT_FALSE(note.refInvoice());
        EXPECT_TRUE(note.core().lines.empty());
        EXPECT_FALSE(note.core().parties().bill().partyId);
        // The refusal is reported before the missing party, although no party is set either.
        EXPECT_EQ(note.saveNote().error, c.refusal);
        EXPECT_EQ(note.markAsPosted("DRAFT", {}).error, c.refusal);
    }
    EXPECT_EQ(count("credit_debit_note"), 0);
    // The own side is taken, and the refusal goes with the text that caused it.
    auto note = fromInvoice(purchase, "DEBIT_NOTE");
    EXPECT_TRUE(note.refError.empty());
    EXPECT_TRUE(note.refInvoice());
    // Typing a sale's number replaces a reference that was already accepted, and the purchase's
    // number brings it back. This shows the error follows the current text and does not stick.
    note.core().refNo = *sale.docNumber;
    note.loadInvoiceByRef(note.core().refNo);
    EXPECT_EQ(note.refError, "A debit note refers to a purchase invoice");
    note.core().refNo = *purchase.docNumber;
    note.loadInvoiceByRef(note.core().refNo);
    EXPECT_TRUE(note.refError.empty());
    EXPECT_EQ(note.core().lines.size(), 1u);
}

TEST_F(NoteEditorTest, OnlyAPostedInvoiceIsAReference) {
    // A cash sale saved as a draft carries a number but is not booked.
    InvoiceEditor cash(company, std::nullopt, "SALE", false, ScreenMode::create);
    cash.core().docDate = kDocDate;
    cash.load();
    cash.core().bindBillParty(cashParty);
    cash.core().pickItem(pens);
    ASSERT_TRUE(cash.addOrUpdateItem({}).done);
    const EditorOutcome saved = cash.saveInvoice({});
    ASSERT_TRUE(saved.done) << saved.error;

    // Begins with an accepted reference, so the empty lines and party afterwards are the effect of
    // the failed lookup.
    auto note = fromInvoice(sale);
    ASSERT_FALSE(note.core().lines.empty());
    note.core().refNo = *saved.savedInvoice->docNumber;
    note.loadInvoiceByRef(note.core().refNo);
    EXPECT_FALSE(note.refInvoice());
    EXPECT_TRUE(note.core().lines.empty());
    EXPECT_FALSE(note.core().parties().bill().partyId);
    EXPECT_EQ(note.saveNote().error, "Please select billing party");

    // An answer for a number the field no longer holds is dropped.
    const auto lookup = NoteEditor::readInvoiceByRef(*sale.docNumber, company, kDocDate, "CREDIT_NOTE");
    note.core().refNo = "INV/9";
    note.applyInvoiceByRef(lookup);
    EXPECT_FALSE(note.refInvoice());
}

TEST_F(NoteEditorTest, AnAdjustmentCarriesOneAmountAndPaysNothingWhenPosted) {
    auto note = fromInvoice(sale);
    // An adjustment has no invoice behind it, so the switch clears lines, reference and party. The
    // customer is bound again below, otherwise the missing party could be reported instead of the
    // amount.
    note.setReturnMode(false);
    EXPECT_TRUE(note.core().lines.empty());
    EXPECT_TRUE(note.core().refNo.empty());
    EXPECT_FALSE(note.core().parties().bill().partyId);
    note.core().bindBillParty(customer);
    // Empty, zero and unreadable text all count as no amount, both when saving and when posting.
    for (const std::string amount : {"", "0", "abc"}) {
        note.core().received = amount;
        EXPECT_EQ(note.saveNote().error, "Adjusted Amount must be Greater than 0") << amount;
        EXPECT_EQ(note.markAsPosted("DRAFT", {}).error, "Adjusted Amount must be Greater than 0") << amount;
    }
    note.core().received = "250.00";
    EXPECT_EQ(note.totalAmountPaise(), 25000);
    ASSERT_TRUE(note.saveNote().done);
    const CreditDebitNote draft = storedNote();
    EXPECT_EQ(draft.isReturn, 0);
    // There are no lines to total, so the single amount is written to every one of these fields,
    // payment included.
    for (std::int64_t amount : {draft.subtotalPaise, draft.taxableAmountPaise, draft.grandTotalPaise,
                                draft.payableAmountPaise, draft.paymentPaise}) {
        EXPECT_EQ(amount, 25000);
    }
    auto reopened = reopen(draft.docId);
    EXPECT_FALSE(reopened.isReturn());
    EXPECT_EQ(reopened.core().received, "250.00");
    const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
    ASSERT_TRUE(posted.done) << posted.error;
    const CreditDebitNote after = storedNote();
    // Posting resets the payment only. The payable amount keeps the 25000 that is credited to the
    // customer.
    EXPECT_EQ(after.paymentPaise, 0);
    EXPECT_EQ(after.payableAmountPaise, 25000);
    // Reopened once posted, it still shows (and prints) its amount, not the nothing it paid.
    EXPECT_EQ(reopen(after.docId).core().received, "250.00");
    EXPECT_EQ(netCredit(*after.docNumber, *customer.accountId), 25000);
    expectSoundBooks();
}

// A draft first saved as a return of 2 pens, then switched to an adjustment of 250.00 and saved:
// reopened and posted, it is the adjustment alone, with none of the return's lines or their GST.
TEST_F(NoteEditorTest, AReturnDraftSavedAsAnAdjustmentPostsTheAdjustmentAlone) {
    auto note = fromInvoice(sale);
    ASSERT_TRUE(returnPens(note, pens, "2").done);
    note.core().received = "";
    ASSERT_TRUE(note.saveNote().done);
    auto switched = reopen(storedNote().docId);
    // The party goes with the return, hence the new binding before saving.
    switched.setReturnMode(false);
    switched.core().bindBillParty(customer);
    switched.core().received = "250.00";
    ASSERT_TRUE(switched.saveNote().done);

    auto reopened = reopen(storedNote().docId);
    EXPECT_FALSE(reopened.isReturn());
    // Checked on a reloaded draft, as lines left in the database would come back here and be
    // posted with their tax.
    EXPECT_TRUE(reopened.core().lines.empty());
    const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
    ASSERT_TRUE(posted.done) << posted.error;
    const CreditDebitNote after = storedNote();
    EXPECT_EQ(after.payableAmountPaise, 25000);
    EXPECT_EQ(after.cgstPaise + after.sgstPaise + after.igstPaise, 0);
    EXPECT_EQ(netCredit(*after.docNumber, *customer.accountId), 25000);
    EXPECT_EQ(netCredit(*after.docNumber, "acc-GST_OUTPUT"), 0);
    // 100 less the 5 sold. The 2 pens of the abandoned return must not come back into stock.
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), Decimal::fromInt(95));
    expectSoundBooks();
}

TEST_F(NoteEditorTest, AFailedNotePostingLeavesTheDraftAndTheBooks) {
    auto note = fromInvoice(sale);
    ASSERT_TRUE(returnPens(note, pens, "1").done);
    ASSERT_TRUE(note.saveNote().done);
    const CreditDebitNote draft = storedNote();
    // Taken once the draft exists, so the later comparison covers just the two failed postings.
    const auto books = bookCounts();
    misc.failWith("Server down");
    auto reopened = reopen(draft.docId);
    EXPECT_EQ(reopened.markAsPosted("DRAFT", {}).error, "Credit Note save failed: Server down");
    misc.succeed();
    // With the server answering again, posting goes on until it needs this account. The failure
    // now comes at a later stage, and the draft must survive that too.
    dropAccount("GST_OUTPUT");
    const EditorOutcome refused = reopened.markAsPosted("DRAFT", {});
    EXPECT_NE(refused.error.find("GST_OUTPUT"), std::string::npos) << refused.error;
    // A flag left on would keep the editor looking busy after the failure.
    EXPECT_FALSE(reopened.core().saving);
    EXPECT_EQ(storedNote(), draft);
    EXPECT_EQ(bookCounts(), books);
    // The line of the draft is neither lost nor doubled by the two attempts.
    EXPECT_EQ(liveLines(draft.docId), 1);
}

}  // namespace
}  // namespace qv
