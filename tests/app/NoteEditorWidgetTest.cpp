// The credit/debit note editor as an accountant uses it, from the note list, against invoices
// posted and numbered by the stand-in server.
#include "BillingMasters.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/EditorCells.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/TotalsPanel.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/notes/AddNotePanel.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/notes/InvoiceYearDialog.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "app/shell/MenuBarLayout.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockLedger.h"
#include "services/invoices/InvoiceEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Each test gets a signed-up company with two customers and one stock item. The helpers fall into
// three groups: postedInvoice and storedNote write documents through the editors' state without
// any widget; openList, addNote, editorShown and listShown drive the screens in the window and
// wait for them; latestNote, netCredit, raviBalance and their like read the database. The tests
// can so compare what the widgets show with what was booked.
class NoteEditorWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        // The base fixture is set up first. The GSTIN and state below are changed on the copy held
        // in c_, and c_.company is what the tests pass to the editors and screens they build, so a
        // screen built from another copy would not see them.
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("notes", "9100000041");
        // A registered company in Delhi; its customers in Delhi buy within the state.
        c_.company.gstin = "07AAACQ1234F1ZW";
        c_.company.companyState = "Delhi";
        // The totals read as one "Total Tax" row, as the company's settings can ask.
        ConfigService::instance().setValue("invoice_tax_breakdown", "false", c_.company.companyId);
        ravi_ = addParty("Ravi Traders", "9811111111", "07ABCDE1234F1Z2");
        asha_ = addParty("Asha Stores", "9822222222", "");
        // 12345 is the price of 123.45 in paise. The opening stock of 20 is the base of the stock
        // checks: 5 sold leave 15, and 2 returned make 17.
        bottle_ = addItem("Steel Bottle", "SB-1", 12345, "20");
    }

    // Delhi parties with room on credit, and products taxed at 18%.
    Party addParty(const std::string& name, const std::string& mobile, const std::string& gstin,
                   const std::string& type = "Customer") {
        return BillingMasters::addParty(c_, {name, mobile, gstin, "Delhi", 100000000, type});
    }

    Item addItem(const std::string& name, const std::string& code, std::int64_t salePaise, const std::string& opening) {
        return BillingMasters::addItem(c_, {name, code, salePaise, opening});
    }

    // A sale (or purchase) of `quantity` bottles at the item's price, saved and then posted through
    // the invoice editor's state, so the stand-in server numbers it.
    Invoice postedSale(const std::string& quantity) { return postedInvoice("SALE", ravi_, quantity); }

    Invoice postedInvoice(const std::string& type, const Party& party, const std::string& quantity,
                          const std::string& discount = "") {
        // The invoice is made in two steps with two editors. This one creates and saves the draft;
        // the one below loads the stored draft in edit mode and posts it.
        InvoiceEditor invoice(c_.company, std::nullopt, type, false, ScreenMode::create);
        invoice.load();
        invoice.core().bindBillParty(party);
        invoice.core().pickItem(bottle_);
        invoice.core().row.qty = quantity;
        invoice.core().row.discount = discount;
        // The checks here are EXPECT because ASSERT leaves the function with a bare return, which
        // does not compile in a method that returns an Invoice. The same holds for the other
        // helpers that return a value.
        EXPECT_TRUE(invoice.addOrUpdateItem({}).done);
        const EditorOutcome saved = invoice.saveInvoice({});
        EXPECT_TRUE(saved.done) << saved.error;
        InvoiceEditor stored(c_.company, *saved.savedInvoice, type, false, ScreenMode::edit);
        stored.load();
        const EditorOutcome posted = stored.markAsPosted("DRAFT", {});
        EXPECT_TRUE(posted.done) << posted.error;
        // The row is read again because saved.savedInvoice was handed out before the posting.
        // Tests take the document number and the totals from this later copy.
        const auto row = AppDatabase::shared().queryOne("SELECT * FROM invoice WHERE doc_id = ?",
                                                        Json::array({saved.savedInvoice->docId}));
        return Invoice::fromJson(*row);
    }

    // A note written through the note editor's state: a return of `quantity` against `sale`, or,
    // without a sale, an adjustment of `amount` for `party`.
    CreditDebitNote storedNote(const std::optional<Invoice>& sale, const Party& party, const std::string& quantity,
                               const std::string& amount, bool post) {
        // With a sale's docId the editor starts as a return of that invoice, so after load() its
        // lines are there to be edited. In that case `party` and `amount` are not used: the party
        // comes with the invoice.
        NoteEditor note(c_.company, std::nullopt, "CREDIT_NOTE", false, ScreenMode::create,
                        sale ? std::optional<std::string>(sale->docId) : std::nullopt);
        note.load();
        if (sale) {
            // The line is taken into the entry row, given the new quantity and put back. For a
            // sale of 5 and a `quantity` of "2", the note keeps one line of 2.
            note.core().editItem(0);
            note.core().row.qty = quantity;
            EXPECT_TRUE(note.addOrUpdateItem().done);
        } else {
            // The mode is set before the party, since changing the mode empties the note and would
            // drop a party bound earlier.
            note.setReturnMode(false);
            note.core().bindBillParty(party);
            // An adjustment has no lines to add up; its single amount travels in the field
            // `received`.
            note.core().received = amount;
        }
        // A new note can be posted without being saved first, hence the empty string where
        // postedInvoice passes "DRAFT" for its stored draft.
        const EditorOutcome outcome = post ? note.markAsPosted("", {}) : note.saveNote();
        EXPECT_TRUE(outcome.done) << outcome.error;
        return latestNote();
    }

    CreditDebitNoteScreen* openList() {
        auto* screen = new CreditDebitNoteScreen(c_.company, QStringLiteral("CREDIT_NOTE"));
        window()->changeScreen(screen);
        // The pane must have finished loading and the workers must be idle, or the tests would
        // read the cards before they are complete.
        EXPECT_TRUE(waitUntil([screen] { return !screen->pane()->loading() && waitForWorkers(); }));
        return screen;
    }

    // The list in the window once an editor went back to it.
    CreditDebitNoteScreen* listShown() {
        CreditDebitNoteScreen* list = nullptr;
        // After a save the editor is still the content screen for a while and the cast gives null,
        // so the screen is asked for again on each try. On a timeout the result can be null, which
        // is why the tests check it before going on.
        EXPECT_TRUE(waitUntil([&] {
            list = qobject_cast<CreditDebitNoteScreen*>(window()->contentScreen());
            return list != nullptr && !list->pane()->loading() && waitForWorkers();
        }));
        return list;
    }

    // The editor in the window once it has loaded. It is looked up the same way whether it was
    // reached by the add button, by a card's menu or from an invoice list; on a timeout it can be
    // null.
    AddNotePanel* editorShown() {
        AddNotePanel* editor = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            editor = qobject_cast<AddNotePanel*>(window()->contentScreen());
            return editor != nullptr && !editor->isLoading() && waitForWorkers();
        }));
        return editor;
    }

    // A desktop gives the window back its activation when a modal sheet closes; the offscreen
    // platform leaves no window active, and shortcuts only work in the active window.
    void reactivate() {
        // hasFocus() is false for all widgets while no window is active, so this also has to run
        // before a test checks where the focus went after a modal sheet.
        window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    AddNotePanel* addNote(CreditDebitNoteScreen* list) {
        QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
        return editorShown();
    }

    AddNotePanel* openFromList(CreditDebitNoteScreen* list, int card, const QString& entry) {
        // cards() hands out plain widgets. The cast is unchecked and relies on the pane holding
        // DocumentCard objects, and at() needs `card` to be below the number of cards.
        auto* documentCard = static_cast<DocumentCard*>(list->pane()->cards().at(card));
        // The action is triggered directly, without popping the menu up. If no entry has this text
        // nothing is triggered, and editorShown then reports the failure by its timeout.
        for (QAction* action : documentCard->menu()->actions())
            if (action->text() == entry) action->trigger();
        return editorShown();
    }

    AddNotePanel* editFromList(CreditDebitNoteScreen* list, int card) {
        return openFromList(list, card, QStringLiteral("Edit"));
    }

    // The titles in the order of the cards, each made of the party and the number, or DRAFT for a
    // note without one: "Ravi Traders (DRAFT)".
    static QStringList titles(CreditDebitNoteScreen* list) {
        QStringList out;
        for (QWidget* card : list->pane()->cards()) out << card->findChild<QLabel*>(QStringLiteral("cardTitle"))->text();
        return out;
    }

    // Types a number into the reference field key by key, as each key looks the invoice up.
    static void typeReference(AddNotePanel* editor, const QString& number) {
        typeInto(editor->reference(), number);
        // ASSERT is possible here because the method returns nothing, but it ends just this
        // helper: the calling test runs on. The workers must finish first, then the events still
        // queued for the editor are handled, and after that the party and lines can be checked.
        ASSERT_TRUE(waitForWorkers());
        QApplication::processEvents();
    }

    // A copy of `invoice` under its number in the year before the company's, for `party`, with
    // the same lines: invoice numbers restart each year.
    void lastYearsNamesake(const Invoice& invoice, const Party& party) {
        const Json year = AppDatabase::shared()
                              .queryOne("SELECT * FROM financial_year WHERE fy_id = ?", Json::array({c_.fyId}))
                              .value();
        // The start of the company's year in milliseconds. The copy is dated 30 days before it,
        // and last year runs from 365 days before it to one millisecond before it, so the copy's
        // date falls within last year and the two years do not overlap.
        const std::int64_t start = year.at("start_date").get<std::int64_t>();
        Invoice copy = invoice;
        // The document and its year get ids of their own, while docNumber is left as copied: the
        // shared number is what makes the two invoices ambiguous.
        copy.docId = invoice.docId + "-last-year";
        copy.fyId = c_.fyId + "-last-year";
        // The LL suffix matters: 30 days are 2,592,000,000 milliseconds, more than a 32-bit int
        // holds.
        copy.docDate = start - 30LL * 24 * 60 * 60 * 1000;
        // The shipping party is changed along with the billing party here and in the next lines,
        // so that no field of the copy still points to the original's customer.
        copy.partyId = copy.shipPartyId = party.partyId;
        copy.partyName = copy.shipPartyName = party.partyName;
        copy.partyGstin = copy.shipPartyGstin = party.gstin;
        copy.partyMobile = copy.shipPartyMobile = party.mobile;
        copy.payableAmountPaise = 50000;
        // The lines are read under the original's docId before the transaction and then written
        // under the copy's. A return started from the copy therefore finds the same items and
        // quantities.
        const std::vector<LineItem> lines = DocumentLines::getLineItems(invoice.docId, "SALE", c_.company.companyId);
        // The year goes in before the invoice that names it, and the invoice before its lines, so
        // each row finds the one it refers to.
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            Json lastYear = year;
            lastYear["fy_id"] = copy.fyId;
            lastYear["start_date"] = start - 365LL * 24 * 60 * 60 * 1000;
            lastYear["end_date"] = start - 1;
            lastYear["status"] = "CLOSED";
            txn.insert("financial_year", lastYear);
            txn.insert("invoice", copy.toJson());
            DocumentLines::insertLineItems(txn, copy.docId, copy.docType, lines);
        });
    }

    static InvoiceYearDialog* yearDialogShown(AddNotePanel* editor) {
        InvoiceYearDialog* shown = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            // A dialog closed earlier may still be a child of the editor when the user is asked a
            // second time, so only a visible one counts.
            for (auto* dialog : editor->findChildren<InvoiceYearDialog*>())
                if (dialog->isVisible()) shown = dialog;
            return shown != nullptr;
        }));
        return shown;
    }

    // Brings the lower part of the form into view for a screenshot. The checks read the widgets
    // directly and do not depend on it.
    static void scrollToEnd(AddNotePanel* editor) {
        QScrollBar* bar = editor->findChild<QScrollArea*>()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }

    static QString lineQty(AddNotePanel* editor, int index) {
        // The label holds a caption and the value on separate lines. Taking what follows the first
        // line break turns "Qty\n5" into "5"; a label without a line break would give an empty
        // string.
        return editor->lines()->card(index)->findChild<QLabel*>(QStringLiteral("Qty"))->text().section('\n', 1).trimmed();
    }

    // `icon` is the object name of the button, such as "editLine" or "removeLine". The line must
    // have that button: the lines of a posted note have no "editLine", and there would be nothing
    // to click.
    static void clickLineIcon(AddNotePanel* editor, int index, const char* icon) {
        QTest::mouseClick(editor->lines()->card(index)->findChild<QToolButton*>(QLatin1String(icon)), Qt::LeftButton);
    }

    // The message belongs to the window and not to a screen, so it can still be read after a save
    // has replaced the editor with the list.
    QString snack() { return SnackBar::current(window()); }

    // As a mouse sends it: press, release, then the second press as a double click, and release.
    // Answers whether the button was disabled as soon as the first click started its work.
    static bool doubleClick(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        // Read between the two clicks, before anything waits, so that a button disabled at some
        // later moment does not count.
        const bool waited = !button->isEnabled();
        // Qt delivers no mouse events to a disabled widget, so if the first click disabled the
        // button, this press cannot start the work a second time.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        return waited;
    }

    // Expected amounts are written in paise and turned into text by the formatter the application
    // provides, so the tests check the values and need not repeat the format.
    static QString money(std::int64_t paise) { return EditorCells::money(paise); }

    // The note inserted last, as SQLite gives a new row a rowid above the highest one in the
    // table. At least one note must exist, since the result is dereferenced. Tests call this again
    // after a posting, because a copy taken earlier does not change with the row.
    CreditDebitNote latestNote() {
        return CreditDebitNote::fromJson(
            *AppDatabase::shared().queryOne("SELECT * FROM credit_debit_note ORDER BY rowid DESC LIMIT 1"));
    }

    // Counts drafts and posted notes alike, so a refused save shows as an unchanged count.
    std::int64_t noteCount() {
        return AppDatabase::shared().queryOne("SELECT COUNT(*) AS n FROM credit_debit_note")->at("n").get<std::int64_t>();
    }

    std::vector<LineItem> noteLines(const CreditDebitNote& note) {
        return DocumentLines::getLineItems(note.docId, note.docType, c_.company.companyId);
    }

    // Net credit (credits less debits) on `accountId` of the voucher numbered `voucherNo`.
    std::int64_t netCredit(const std::string& voucherNo, const std::string& accountId) {
        // The query fetches all legs of the voucher, and the loop keeps those of one account. A
        // leg crediting 29100 gives 29100, and a debit of the same size gives -29100. A result of
        // 0 can also mean that the voucher has no leg on the account or does not exist.
        std::int64_t net = 0;
        for (const Json& leg : AppDatabase::shared().query(
                 "SELECT l.account_id, l.debit_paise, l.credit_paise FROM transaction_line l"
                 " JOIN transactions t ON t.transaction_id = l.transaction_id"
                 " WHERE t.voucher_no = ? AND t.company_id = ? AND t.is_deleted = 0",
                 Json::array({voucherNo, c_.company.companyId}))) {
            if (leg.value("account_id", "") != accountId) continue;
            net += leg.value("credit_paise", std::int64_t{0}) - leg.value("debit_paise", std::int64_t{0});
        }
        return net;
    }

    // Tests expect exactly 1 here: 0 would mean that the posting booked nothing, and 2 that it
    // booked twice. Vouchers marked as deleted are left out.
    std::int64_t vouchersNumbered(const std::string& voucherNo) {
        return AppDatabase::shared()
            .queryOne("SELECT COUNT(*) AS n FROM transactions WHERE voucher_no = ? AND company_id = ? AND is_deleted = 0",
                      Json::array({voucherNo, c_.company.companyId}))
            ->at("n")
            .get<std::int64_t>();
    }

    // Counts the legs of the whole table, whatever their voucher, so a refused posting that left
    // legs behind under another number, or under none, would show as well.
    std::int64_t ledgerRows() {
        return AppDatabase::shared().queryOne("SELECT COUNT(*) AS n FROM transaction_line")->at("n").get<std::int64_t>();
    }

    // The balance is positive when the party owes the company and negative when the company owes
    // the party. A sale raises it, and a credit note lowers it by its payable amount.
    std::int64_t raviBalance() { return PartyRepo::getPartyBalance(ravi_.partyId, c_.fyId, c_.company.companyId); }

    Decimal bottlesInStock() { return StockLedger::getAvailableStock(bottle_.itemId, c_.company.companyId); }

    SignedUpCompany c_;
    Party ravi_;
    Party asha_;
    Item bottle_;
};

// 5 bottles at 123.45 with 18 % GST within Delhi: 617.25 + 55.55 + 55.55 = 728.35 (no round-off on
// the invoice). Returning 2: 246.90 + 22.22 + 22.22 = 291.34, rounded off by the note to 291.00.
TEST_F(NoteEditorWidgetTest, APartialReturnAgainstAPostedSaleIsEnteredSavedAndPosted) {
    const Invoice sale = postedSale("5");
    ASSERT_TRUE(sale.docNumber);
    ASSERT_EQ(sale.payableAmountPaise, 72835);
    const QString saleNo = QString::fromStdString(*sale.docNumber);
    // A cash-counter draft already carries a number, but a note corrects only what was booked.
    ScreenTestSupport::addInvoice(c_, "SALE", 50000);
    // The condition on the status leaves the posted sale's number alone, so the two numbers typed
    // below lead to different invoices.
    AppDatabase::shared().execute("UPDATE invoice SET doc_number = 'CASH-DRAFT-7' WHERE status = 'DRAFT'");
    // Taken after the sale and the draft invoice exist, so that later differences come from the
    // note alone.
    const std::int64_t owedBefore = raviBalance();
    EXPECT_EQ(bottlesInStock(), Decimal::fromInt(15));

    AddNotePanel* editor = addNote(openList());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->returnMode()->isChecked());
    EXPECT_EQ(editor->reason()->currentText(), QStringLiteral("Damaged Goods"));
    EXPECT_TRUE(editor->reference()->hasFocus()) << "a new return starts at its reference";
    screenshot(window(), QStringLiteral("NoteEditor-new"));

    typeReference(editor, QStringLiteral("CASH-DRAFT-7"));
    EXPECT_EQ(editor->lines()->count(), 0) << "a draft invoice is no reference";
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Search Party"));

    typeReference(editor, saleNo);
    // ASSERT, because the steps below reach into the first line and could not work without it.
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Ravi Traders"));
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("5"));
    // The invoice was not rounded, so neither is its note until the accountant rounds it.
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(72835));
    EXPECT_EQ(editor->totals()->roundOffLink()->text(), QStringLiteral("+ Round Off"));
    QTest::mouseClick(editor->totals()->roundOffLink(), Qt::LeftButton);
    // 728.35 goes down to the nearest rupee, 728.00. The choice stays on while the line changes,
    // which is why the total for 2 bottles below is rounded too.
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(72800));

    // The accountant changes the line to what came back; more than was sold is refused.
    clickLineIcon(editor, 0, "editLine");
    QLineEdit* qty = editor->itemRow()->qty();
    EXPECT_TRUE(qty->hasFocus());
    EXPECT_EQ(editor->itemRow()->addButton()->text(), QStringLiteral("Update"));
    // Editing the line put the focus in this field, so the test types without clicking. The limit
    // is the 5 sold, and 6 is the first quantity above it.
    QTest::keyClicks(qty, QStringLiteral("6"));
    QTest::keyClick(qty, Qt::Key_Return);
    EXPECT_EQ(snack(), QStringLiteral("Selected Quantity should not be more than Original Quantity"));
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("5"));
    // The refused 6 was not taken into the line. Selecting the content makes the 2 replace
    // whatever the field still holds; added behind the 6 it would read 62 and be refused again.
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("2"));
    QTest::keyClick(qty, Qt::Key_Return);
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("2"));
    EXPECT_EQ(editor->itemRow()->addButton()->text(), QStringLiteral("+ Add"));
    TotalsPanel* totals = editor->totals();
    EXPECT_EQ(totals->amountOf(QStringLiteral("Taxable Amount")), money(24690));
    EXPECT_EQ(totals->amountOf(QStringLiteral("Total Tax")), money(4444));
    EXPECT_EQ(totals->amountOf(QStringLiteral("Round Off")), money(-34));
    EXPECT_EQ(totals->amountOf(QStringLiteral("Total Amount")), money(29100));
    // Part of it is paid back at once: a click into the amount showing 0.00 and the figure typed.
    EXPECT_EQ(editor->amount()->text(), QStringLiteral("0.00"));
    QTest::mouseClick(editor->amount(), Qt::LeftButton);
    QTest::keyClicks(editor->amount(), QStringLiteral("100"));
    // Nothing is left of the 0.00 that was showing. The text stays as typed here; the stored
    // amount is shown as 100.00 when the posted note is viewed below.
    EXPECT_EQ(editor->amount()->text(), QStringLiteral("100"));
    screenshot(window(), QStringLiteral("NoteEditor-partialReturn"));
    scrollToEnd(editor);
    screenshot(window(), QStringLiteral("NoteEditor-partialReturn-totals"));

    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    CreditDebitNoteScreen* list = listShown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(snack(), QStringLiteral("Note successfully saved"));
    const CreditDebitNote draft = latestNote();
    EXPECT_EQ(draft.status, "DRAFT");
    EXPECT_EQ(draft.referenceNo, sale.docNumber);
    // The payable amount is the rounded 291.00. The 100.00 paid at once is kept beside it as the
    // payment and is not taken off.
    EXPECT_EQ(draft.payableAmountPaise, 29100);
    EXPECT_EQ(draft.paymentPaise, 10000);
    EXPECT_EQ(raviBalance(), owedBefore) << "a draft books nothing";
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("Ravi Traders (DRAFT)")});

    editor = editFromList(list, 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("2"));
    // 291.00 and not 291.34: the rounding chosen before the save came back with the draft.
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(29100));
    screenshot(window(), QStringLiteral("NoteEditor-draft"));
    ASSERT_TRUE(clickButton(editor, QStringLiteral("Mark as Posted")));
    list = listShown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(snack(), QStringLiteral("Credit Note successfully saved"));
    const CreditDebitNote posted = latestNote();
    ASSERT_EQ(posted.status, "POSTED");
    // A number is given at posting. It has to be there before the next lines dereference it for
    // the title and the voucher.
    ASSERT_TRUE(posted.docNumber);
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("Ravi Traders (%1)").arg(QString::fromStdString(*posted.docNumber))});
    EXPECT_EQ(vouchersNumbered(*posted.docNumber), 1);
    // The credit on Ravi's account and the fall of his balance below are the same full 291.00, so
    // the voucher and the party's balance agree.
    EXPECT_EQ(netCredit(*posted.docNumber, *ravi_.accountId), 29100);
    EXPECT_EQ(bottlesInStock(), Decimal::fromInt(17)) << "the 2 bottles are back in stock";
    EXPECT_EQ(raviBalance(), owedBefore - 29100);

    // Viewed from the list, the posted note shows its number and can no longer be changed.
    editor = openFromList(list, 0, QStringLiteral("View"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("documentNumber"))->text(),
              QStringLiteral("CREDIT NOTE NO: #") + QString::fromStdString(*posted.docNumber));
    EXPECT_EQ(editor->saveButton(), nullptr);
    EXPECT_FALSE(editor->reference()->isEnabled());
    EXPECT_FALSE(editor->amount()->isEnabled());
    EXPECT_FALSE(editor->adjustmentMode()->isEnabled());
    EXPECT_EQ(editor->lines()->card(0)->findChild<QToolButton*>(QStringLiteral("editLine")), nullptr);
    EXPECT_EQ(editor->amount()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(29100));
    screenshot(window(), QStringLiteral("NoteEditor-view"));
    QTest::mouseClick(editor->findChild<TitleBar*>()->findChild<QToolButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    list = listShown();
    ASSERT_NE(list, nullptr);

    // 3 are left to return: a second note for 4 passes the line check but not the save.
    editor = addNote(list);
    typeReference(editor, saleNo);
    clickLineIcon(editor, 0, "editLine");
    // The line check compares with the invoice's line alone, and 4 is not more than 5. The save
    // also counts what the first note returned: 5 - 2 leaves 3, so 4 is refused there.
    QTest::keyClicks(editor->itemRow()->qty(), QStringLiteral("4"));
    QTest::keyClick(editor->itemRow()->qty(), Qt::Key_Return);
    ASSERT_EQ(lineQty(editor, 0), QStringLiteral("4"));
    // Taken just before the save, so the first note is already in the count and the refused one
    // must not add to it.
    const std::int64_t notes = noteCount();
    ASSERT_TRUE(clickButton(editor, QStringLiteral("Save")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(snack(), QStringLiteral("Note save failed: Cannot return 4 as only  3 item available for returned'"));
    EXPECT_EQ(window()->contentScreen(), editor) << "the refused note stays open to be corrected";
    EXPECT_EQ(noteCount(), notes);
    // The button has to be usable again after the refusal, or the corrected note could not be
    // saved with it.
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

// A returned line is priced for what comes back: the invoice's flat discount of 5.00 on 5 bottles
// is prorated (2.00 on 2), and returning the whole line gives back exactly the invoice's amounts.
TEST_F(NoteEditorWidgetTest, AReturnedLineIsPricedForTheQuantityThatComesBack) {
    const Invoice sale = postedInvoice("SALE", ravi_, "5", "5");
    // Makes sure that "5" was taken as a flat 5.00. Read as a percentage it would give another
    // discount, and the figures below would not hold.
    ASSERT_EQ(sale.discountPaise, 500);
    AddNotePanel* editor = addNote(openList());
    ASSERT_NE(editor, nullptr);
    typeReference(editor, QString::fromStdString(*sale.docNumber));
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(editor->totals()->roundOffLink()->text(), QStringLiteral("+ Round Off"));
    // Switched on once before the loop. It stays on for both quantities, so both rows expect a
    // total in whole rupees.
    QTest::mouseClick(editor->totals()->roundOffLink(), Qt::LeftButton);
    EXPECT_EQ(editor->totals()->roundOffLink()->text(), QStringLiteral("- Round Off"));

    struct Case {
        const char* quantity;
        std::int64_t subtotal, discount, taxable, tax, roundOff, total;
    };
    // For 2 bottles: 246.90 less 2.00 is 244.90, with tax of 22.04 twice making 288.98, rounded up
    // by 0.02 to 289.00. For all 5, the expected amounts are the invoice's own: 612.25 with tax of
    // 55.10 twice is 722.45, rounded down by 0.45 to 722.00. The two rows so cover a round-off in
    // each direction.
    for (const Case& c : {Case{"2", 24690, 200, 24490, 4408, 2, 28900},
                          Case{"5", sale.subtotalPaise, sale.discountPaise, sale.taxableAmountPaise,
                               sale.cgstPaise + sale.sgstPaise, 72200 - sale.grandTotalPaise, 72200}}) {
        // The second pass raises the line from 2 back to 5. This works because the limit is the
        // quantity on the invoice, not the quantity the line has at the moment.
        clickLineIcon(editor, 0, "editLine");
        QTest::keyClicks(editor->itemRow()->qty(), QString::fromLatin1(c.quantity));
        QTest::keyClick(editor->itemRow()->qty(), Qt::Key_Return);
        ASSERT_EQ(lineQty(editor, 0), QString::fromLatin1(c.quantity));
        TotalsPanel* totals = editor->totals();
        EXPECT_EQ(totals->amountOf(QStringLiteral("Subtotal")), money(c.subtotal)) << c.quantity;
        // The totals show the discount as a negative amount, while the line's own label below
        // shows the same discount as a positive one.
        EXPECT_EQ(totals->amountOf(QStringLiteral("Total Discount")), money(-c.discount)) << c.quantity;
        EXPECT_EQ(totals->amountOf(QStringLiteral("Taxable Amount")), money(c.taxable)) << c.quantity;
        EXPECT_EQ(totals->amountOf(QStringLiteral("Total Tax")), money(c.tax)) << c.quantity;
        EXPECT_EQ(totals->amountOf(QStringLiteral("Round Off")), money(c.roundOff)) << c.quantity;
        EXPECT_EQ(totals->amountOf(QStringLiteral("Total Amount")), money(c.total)) << c.quantity;
        const auto* discount = editor->lines()->card(0)->findChild<QLabel*>(QStringLiteral("Discount"));
        ASSERT_NE(discount, nullptr) << "a discounted note shows the line's discount";
        EXPECT_EQ(discount->text().section('\n', 1).trimmed(), money(c.discount)) << c.quantity;
    }
    screenshot(window(), QStringLiteral("NoteEditor-discountedReturn"));
}

// The lines of a return come from its invoice: an item is picked again only when the invoice has
// it and the note does not yet, and another number or the other mode empties the note.
TEST_F(NoteEditorWidgetTest, ReturnLinesComeOnlyFromTheReferenceInvoice) {
    // The sale contains bottles alone. The jug exists as an item with stock but is not on the
    // invoice, which is what gets it refused further down.
    const Invoice sale = postedSale("5");
    addItem("Copper Jug", "CJ-1", 50000, "3");
    // Started from the sale in the invoice list, the note comes with the sale's number, party and line.
    auto* sales = open(new InvoiceScreen(c_.company, QStringLiteral("SALE")));
    ASSERT_TRUE(waitUntil([sales] { return sales->pane()->cards().size() == 1; }));
    auto* saleCard = static_cast<DocumentCard*>(sales->pane()->cards().front());
    for (QAction* action : saleCard->menu()->actions())
        if (action->text() == QStringLiteral("Convert to Return")) action->trigger();
    AddNotePanel* editor = editorShown();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->reference()->text(), QString::fromStdString(*sale.docNumber));
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Ravi Traders"));
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("5"));
    // With its line removed the note is empty but keeps its reference, so the bottle can be picked
    // again below.
    clickLineIcon(editor, 0, "removeLine");
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(0));

    // F3 opens the item list; typing narrows it and Enter picks.
    const auto pickWithF3 = [&](const QString& typed) {
        // The handler is set up before the key is pressed, because the sheet is modal: the key
        // press does not return until the sheet closes, and the handler is what closes it. `typed`
        // is captured by value so that the handler has its own copy when it runs.
        whenModalShows([typed](QDialog* dialog) {
            auto* sheet = dialog->findChild<ItemSearchSheet*>();
            // If some other dialog comes up it is closed, as an open modal dialog would keep the
            // test from ever going on. The checks after the pick then fail instead.
            if (sheet == nullptr) return dialog->reject();
            QTest::keyClicks(sheet->searchField(), typed);
            // Enter must wait until the search has settled on one entry, or it could pick from a
            // list that is not yet narrowed.
            waitUntil([sheet] { return !sheet->state().searching() && sheet->list()->topLevelItemCount() == 1; });
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        });
        QTest::keyClick(editor, Qt::Key_F3);
        reactivate();
    };
    QLineEdit* qty = editor->itemRow()->qty();
    pickWithF3(QStringLiteral("bottle"));
    EXPECT_EQ(editor->itemRow()->itemButton()->toolTip(), QStringLiteral("Steel Bottle"));
    EXPECT_TRUE(qty->hasFocus()) << "the quantity comes next";
    EXPECT_EQ(qty->selectedText(), QStringLiteral("1")) << "typing replaces the proposed 1";
    EXPECT_EQ(editor->itemRow()->rate()->text(), QStringLiteral("123.45"));
    QTest::keyClicks(qty, QStringLiteral("3"));
    QTest::keyClick(qty, Qt::Key_Return);
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("3"));
    // 3 x 123.45 = 370.35: the line that was picked again has the price it had on the invoice.
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Taxable Amount")), money(37035));

    // Both items can be picked, and the refusal comes when Enter tries to add the line. The jug is
    // not on the sale, and the bottle already has a line on the note, which stays the only one in
    // both cases.
    for (const auto& [typed, message] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("jug"), QStringLiteral("Item not found in original invoice")},
                                                  {QStringLiteral("bottle"),
                                                   QStringLiteral("Item Steel Bottle already added — edit it instead.")}}) {
        pickWithF3(typed);
        QTest::keyClick(qty, Qt::Key_Return);
        EXPECT_EQ(snack(), message);
        EXPECT_EQ(editor->lines()->count(), 1);
    }
    screenshot(window(), QStringLiteral("NoteEditor-itemRefused"));

    // A number of no invoice leaves no party and no line.
    typeReference(editor, QStringLiteral("INV/9999"));
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Search Party"));
    // The note is filled again first, so that the change of mode below has a reference, a party
    // and a line to clear.
    typeReference(editor, QString::fromStdString(*sale.docNumber));
    ASSERT_EQ(editor->lines()->count(), 1);
    // The other mode and back again: nothing of the return is kept.
    QTest::mouseClick(editor->adjustmentMode(), Qt::LeftButton);
    QTest::mouseClick(editor->returnMode(), Qt::LeftButton);
    EXPECT_TRUE(editor->reference()->text().isEmpty());
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Search Party"));
    EXPECT_TRUE(editor->amount()->text().isEmpty());
}

// A debit note gives purchased goods back to the supplier: started from the bill in the purchase
// list, it reduces what is owed to the supplier and takes the goods out of stock.
TEST_F(NoteEditorWidgetTest, ADebitNoteReturnsPartOfAPurchaseBill) {
    // The type "Supplier" replaces the default "Customer". Kiran has no GSTIN, like Asha.
    const Party kiran = addParty("Kiran Supplies", "9833333333", "", "Supplier");
    const Invoice bill = postedInvoice("PURCHASE", kiran, "10");
    ASSERT_TRUE(bill.docNumber);
    // 20 opening and 10 bought make 30. The return of 4 takes them to 26, which is checked after
    // the posting.
    EXPECT_EQ(bottlesInStock(), Decimal::fromInt(30));
    const auto owedToKiran = [&] { return PartyRepo::getPartyBalance(kiran.partyId, c_.fyId, c_.company.companyId); };
    const std::int64_t owedBefore = owedToKiran();
    EXPECT_LT(owedBefore, 0) << "the bill is owed to the supplier";

    auto* purchases = open(new InvoiceScreen(c_.company, QStringLiteral("PURCHASE")));
    ASSERT_TRUE(waitUntil([purchases] { return purchases->pane()->cards().size() == 1; }));
    for (QAction* action : static_cast<DocumentCard*>(purchases->pane()->cards().front())->menu()->actions())
        if (action->text() == QStringLiteral("Convert to Return")) action->trigger();
    AddNotePanel* editor = editorShown();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<TitleBar*>()->findChild<QLabel*>(QStringLiteral("titleText"))->text(),
              QStringLiteral("Create Debit Note"));
    EXPECT_EQ(editor->returnMode()->text(), QStringLiteral("Purchase Return (Against Bill)"));
    EXPECT_EQ(editor->adjustmentMode()->text(), QStringLiteral("Debit Note (Adjustment)"));
    EXPECT_EQ(editor->reference()->text(), QString::fromStdString(*bill.docNumber));
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Kiran Supplies"));
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("10"));

    clickLineIcon(editor, 0, "editLine");
    QTest::keyClicks(editor->itemRow()->qty(), QStringLiteral("4"));
    QTest::keyClick(editor->itemRow()->qty(), Qt::Key_Return);
    ASSERT_EQ(lineQty(editor, 0), QStringLiteral("4"));
    // The total is kept as the user saw it and compared with the stored payable amount after the
    // save, when this editor is no longer on the screen.
    const QString shownTotal = editor->totals()->amountOf(QStringLiteral("Total Amount"));
    screenshot(window(), QStringLiteral("NoteEditor-debitNote"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    CreditDebitNoteScreen* list = listShown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->state().docType(), "DEBIT_NOTE") << "back to the debit notes";
    const CreditDebitNote draft = latestNote();
    EXPECT_EQ(draft.docType, "DEBIT_NOTE");
    EXPECT_EQ(draft.baseDocType, "PURCHASE");
    EXPECT_EQ(money(draft.payableAmountPaise), shownTotal);

    editor = editFromList(list, 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(clickButton(editor, QStringLiteral("Mark as Posted")));
    ASSERT_NE(listShown(), nullptr);
    EXPECT_EQ(snack(), QStringLiteral("Debit Note successfully saved"));
    const CreditDebitNote posted = latestNote();
    ASSERT_EQ(posted.status, "POSTED");
    ASSERT_TRUE(posted.docNumber);
    // netCredit counts credits as positive, so a debit of the full amount comes out negative.
    EXPECT_EQ(netCredit(*posted.docNumber, *kiran.accountId), -posted.payableAmountPaise) << "the supplier is debited";
    // The balance starts below zero, and adding the payable amount brings it nearer to zero: from
    // -1000.00, a return of 400.00 would lead to -600.00.
    EXPECT_EQ(owedToKiran(), owedBefore + posted.payableAmountPaise);
    EXPECT_EQ(bottlesInStock(), Decimal::fromInt(26)) << "the 4 bottles left the stock";
}

// A credit note reverses a sale: a purchase bill's number is refused under the reference field,
// where it stays put, and the sale's number is then taken.
TEST_F(NoteEditorWidgetTest, ACreditNoteRefusesAPurchaseBillUnderItsReference) {
    const Party kiran = addParty("Kiran Supplies", "9833333333", "", "Supplier");
    const Invoice bill = postedInvoice("PURCHASE", kiran, "10");
    const Invoice sale = postedSale("5");
    AddNotePanel* editor = addNote(openList());
    ASSERT_NE(editor, nullptr);
    // The label is in the editor before anything is refused, so the pointer can be kept for the
    // whole test. Its text tells whether there is a refusal.
    auto* refusal = editor->findChild<QLabel*>(QStringLiteral("referenceError"));
    ASSERT_NE(refusal, nullptr);
    typeReference(editor, QString::fromStdString(*bill.docNumber));
    EXPECT_EQ(refusal->text(), QStringLiteral("A credit note refers to a sale invoice"));
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Search Party"));
    screenshot(window(), QStringLiteral("NoteEditor-purchaseBillRefused"));
    typeReference(editor, QString::fromStdString(*sale.docNumber));
    // Taking a valid number must also clear the old message, or the field would still show a
    // refusal beside an accepted invoice.
    EXPECT_TRUE(refusal->text().isEmpty());
    EXPECT_EQ(editor->lines()->count(), 1);
}

// A number that this year's and last year's invoices both carry is asked about, never guessed: Esc
// takes neither and says so under the field, Enter there asks again, and the arrows and Enter take
// last year's invoice with its party and lines.
TEST_F(NoteEditorWidgetTest, AnInvoiceNumberOfTwoYearsIsAskedAbout) {
    const Invoice sale = postedSale("5");
    // The copy needs the number the server gave to the sale, so it can be made only after the
    // posting.
    lastYearsNamesake(sale, asha_);
    const std::string number = *sale.docNumber;
    window(QSize(1600, 1000));
    AddNotePanel* editor = addNote(openList());
    ASSERT_NE(editor, nullptr);
    auto* note = editor->findChild<QLabel*>(QStringLiteral("referenceError"));
    ASSERT_NE(note, nullptr);

    typeReference(editor, QString::fromStdString(number));
    // typeReference has already returned while the dialog is open, so the dialog does not hold up
    // the caller. That is why this test talks to it directly instead of through whenModalShows.
    InvoiceYearDialog* dialog = yearDialogShown(editor);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Which invoice %1?").arg(QString::fromStdString(number)));
    ASSERT_EQ(dialog->list()->topLevelItemCount(), 2);
    // Column 2 holds the party. Last year's invoice, Asha's, comes first, and this year's, Ravi's,
    // second.
    EXPECT_EQ(dialog->list()->topLevelItem(0)->text(2), QStringLiteral("Asha Stores"));
    EXPECT_EQ(dialog->list()->topLevelItem(1)->text(2), QStringLiteral("Ravi Traders"));
    EXPECT_TRUE(dialog->list()->selectedItems().isEmpty()) << "no year is chosen for the user";
    screenshotOverWindow(dialog, QStringLiteral("NoteEditor-whichInvoice"));
    QTest::keyClick(dialog->list(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(note->text(), QString::fromStdString(NoteEditor::chooseYearText(number)));
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Search Party"));
    // The focus can be checked only once the window is active again after the dialog has closed.
    reactivate();
    EXPECT_TRUE(editor->reference()->hasFocus()) << "the reference field has the focus back";
    screenshot(window(), QStringLiteral("NoteEditor-invoiceYearNotChosen"));

    // The number is still in the field and is not typed again: Enter alone repeats the question.
    QTest::keyClick(editor->reference(), Qt::Key_Return);
    dialog = yearDialogShown(editor);
    ASSERT_NE(dialog, nullptr);
    // No row is selected at first, so one press of Down goes to the top row, last year's invoice,
    // and Enter takes it.
    QTest::keyClick(dialog->list(), Qt::Key_Down);
    QTest::keyClick(dialog->list(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isVisible(); }));
    // The chosen invoice's party and lines are there once the workers are done. Without this wait
    // the checks below could still see the empty note.
    ASSERT_TRUE(waitForWorkers());
    QApplication::processEvents();
    EXPECT_TRUE(note->text().isEmpty());
    // Asha and not Ravi: the note was filled from the chosen row, since the number alone fits both
    // invoices.
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Asha Stores"));
    EXPECT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(editor->reference()->text(), QString::fromStdString(number));
    screenshot(window(), QStringLiteral("NoteEditor-invoiceYearChosen"));
}

// An adjustment refers to no invoice and has no lines, just a party, a reason and one amount. The
// test first tries to save with the party missing and then with the amount missing, saves the
// complete draft, and posts it after opening it again from the list.
TEST_F(NoteEditorWidgetTest, AnAdjustmentCarriesOneAmountAndBooksItsVoucher) {
    AddNotePanel* editor = addNote(openList());
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->adjustmentMode(), Qt::LeftButton);
    EXPECT_TRUE(editor->adjustmentMode()->isChecked());
    // The fields that belong to a return are hidden in this mode, not just disabled.
    EXPECT_FALSE(editor->reference()->isVisible());
    EXPECT_FALSE(editor->itemRow()->isVisible());
    EXPECT_FALSE(editor->fullyReturned()->isVisible());
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(0));

    // Without an amount nothing is stored.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // Party and amount are both missing here, and the message names the party. The message about
    // the amount comes below, once a party is chosen.
    EXPECT_EQ(snack(), QStringLiteral("Please select billing party"));

    // F2 opens the party list; typing narrows it and Enter picks.
    whenModalShows([](QDialog* dialog) {
        auto* sheet = dialog->findChild<PartySearchSheet*>();
        if (sheet == nullptr) return dialog->reject();
        QTest::keyClicks(sheet->searchField(), QStringLiteral("asha"));
        // As with the item sheet, Enter is sent only when the search has come down to the one
        // party.
        waitUntil([sheet] { return !sheet->state().searching() && sheet->list()->topLevelItemCount() == 1; });
        screenshot(dialog, QStringLiteral("NoteEditor-partySheet"));
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    });
    QTest::keyClick(editor, Qt::Key_F2);
    reactivate();
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Asha Stores"));
    EXPECT_TRUE(editor->amount()->hasFocus()) << "after the party comes the amount";
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(snack(), QStringLiteral("Adjusted Amount must be Greater than 0"));
    EXPECT_EQ(noteCount(), 0);

    QTest::keyClicks(editor->amount(), QStringLiteral("250.50"));
    EXPECT_EQ(editor->totals()->amountOf(QStringLiteral("Total Amount")), money(25050));
    // An empty string means that the row is not shown at all, which differs from a row showing
    // 0.00.
    EXPECT_TRUE(editor->totals()->amountOf(QStringLiteral("Taxable Amount")).isEmpty());
    EXPECT_FALSE(editor->totals()->findChild<QLabel*>(QStringLiteral("amountInWords"))->isVisible());
    editor->reason()->setFocus();
    // A new note starts with "Damaged Goods", and one press of Down moves to the entry after it.
    QTest::keyClick(editor->reason(), Qt::Key_Down);
    EXPECT_EQ(editor->reason()->currentText(), QStringLiteral("Defective Product"));
    scrollToEnd(editor);
    screenshot(window(), QStringLiteral("NoteEditor-adjustment"));

    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    CreditDebitNoteScreen* list = listShown();
    ASSERT_NE(list, nullptr);
    const CreditDebitNote draft = latestNote();
    EXPECT_EQ(draft.isReturn, 0);
    EXPECT_EQ(draft.returnReason, "Defective Product");
    // No tax is split off an adjustment, so the typed 250.50 stands unchanged in all five amounts
    // of the draft. The payment is among them here and becomes 0 at posting.
    for (std::int64_t amount : {draft.subtotalPaise, draft.taxableAmountPaise, draft.grandTotalPaise,
                                draft.payableAmountPaise, draft.paymentPaise})
        EXPECT_EQ(amount, 25050);
    EXPECT_TRUE(noteLines(draft).empty());

    editor = editFromList(list, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->adjustmentMode()->isChecked());
    EXPECT_EQ(editor->amount()->text(), QStringLiteral("250.50"));
    EXPECT_EQ(editor->reason()->currentText(), QStringLiteral("Defective Product"));
    // Ctrl+S saves the draft, and with Shift added the same key posts it.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(listShown(), nullptr);
    EXPECT_EQ(snack(), QStringLiteral("Credit Note successfully saved"));
    const CreditDebitNote posted = latestNote();
    ASSERT_EQ(posted.status, "POSTED");
    ASSERT_TRUE(posted.docNumber);
    EXPECT_EQ(posted.paymentPaise, 0) << "a posted adjustment pays nothing";
    EXPECT_EQ(posted.payableAmountPaise, 25050);
    EXPECT_EQ(vouchersNumbered(*posted.docNumber), 1);
    EXPECT_EQ(netCredit(*posted.docNumber, *asha_.accountId), 25050);
    // Asha had nothing booked before, so the balance is the credit alone: the company now owes her
    // 250.50.
    EXPECT_EQ(PartyRepo::getPartyBalance(asha_.partyId, c_.fyId, c_.company.companyId), -25050);
}

// The server first refuses to number the note, and the draft must come through unchanged, both in
// the database and in the open editor. The same editor then posts it with a double click, which
// must book one voucher.
TEST_F(NoteEditorWidgetTest, ARefusedPostingKeepsTheDraftAndADoubleClickPostsOnce) {
    const Invoice sale = postedSale("5");
    const CreditDebitNote draft = storedNote(sale, ravi_, "1", "", false);
    // The note's row, its lines and the count of ledger legs are kept from before the failure.
    // Together they show whether the refused posting left anything behind.
    const std::vector<LineItem> draftLines = noteLines(draft);
    ASSERT_EQ(draftLines.size(), 1u);
    const std::int64_t legs = ledgerRows();

    AddNotePanel* editor = editFromList(openList(), 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->postButton(), nullptr);
    // Set after the sale was posted, since that posting needs a number from the server too. The
    // second try below gets its number, so the failure does not outlast the refused posting.
    injectFailure("/quorvane/misc/generate-doc-number", 500);
    ASSERT_TRUE(clickButton(editor, QStringLiteral("Mark as Posted")));
    ASSERT_TRUE(waitForWorkers());
    QApplication::processEvents();
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Credit Note save failed: "))) << snack().toStdString();
    screenshot(window(), QStringLiteral("NoteEditor-postRefused"));
    ASSERT_EQ(window()->contentScreen(), editor) << "the draft stays open";
    // Compares the whole note and not just its status, so a number or an amount changed by the
    // failed posting would show as well.
    EXPECT_EQ(latestNote(), draft);
    EXPECT_EQ(noteLines(draft), draftLines);
    EXPECT_EQ(ledgerRows(), legs);
    EXPECT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("1"));
    EXPECT_EQ(editor->reference()->text(), QString::fromStdString(*sale.docNumber));
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Ravi Traders"));
    EXPECT_TRUE(editor->postButton()->isEnabled());

    // The second try goes through, once however hasty the click.
    EXPECT_TRUE(doubleClick(editor->postButton())) << "the button waits while the posting runs";
    ASSERT_NE(listShown(), nullptr);
    const CreditDebitNote posted = latestNote();
    ASSERT_EQ(posted.status, "POSTED");
    ASSERT_TRUE(posted.docNumber);
    EXPECT_EQ(noteCount(), 1);
    EXPECT_EQ(vouchersNumbered(*posted.docNumber), 1);
    // Tells only that legs were added since the refusal; the number of legs a voucher has is not
    // fixed here.
    EXPECT_GT(ledgerRows(), legs);
}

// One return and one adjustment are posted for different parties, so each search by number or name
// has exactly one right answer and the other note shows if too much is found.
TEST_F(NoteEditorWidgetTest, PostedNotesAreFoundByNumberAndByParty) {
    const Invoice sale = postedSale("5");
    // The return takes its party from the sale; the adjustment below has no sale and is given Asha
    // and an amount of 75.
    const CreditDebitNote ret = storedNote(sale, ravi_, "2", "", true);
    const CreditDebitNote adjustment = storedNote(std::nullopt, asha_, "", "75", true);
    ASSERT_TRUE(ret.docNumber && adjustment.docNumber);
    const QString retTitle = QStringLiteral("Ravi Traders (%1)").arg(QString::fromStdString(*ret.docNumber));
    const QString adjTitle = QStringLiteral("Asha Stores (%1)").arg(QString::fromStdString(*adjustment.docNumber));

    CreditDebitNoteScreen* list = openList();
    EXPECT_EQ(titles(list).size(), 2);
    DocumentListPane* pane = list->pane();
    // The list settles on what the search finds (it waits for the typing to pause first).
    const auto search = [&](const QString& text, const QStringList& expected) {
        typeInto(pane->searchField(), text);
        // The result of the wait is not checked. If the expected titles do not appear within 3
        // seconds, the titles actually shown are returned, and the caller's comparison reports
        // them.
        waitUntil([&] { return pane->searching() && waitForWorkers() && titles(list) == expected; }, 3000);
        return titles(list);
    };
    const QStringList none;
    EXPECT_EQ(search(QString::fromStdString(*adjustment.docNumber), {adjTitle}), QStringList{adjTitle});
    EXPECT_EQ(search(QStringLiteral("Ravi"), {retTitle}), QStringList{retTitle});
    // The word is in lower case and is the second word of "Asha Stores", so the match depends
    // neither on the case nor on the start of the name.
    EXPECT_EQ(search(QStringLiteral("stores"), {adjTitle}), QStringList{adjTitle}) << "the party name in any case";
    screenshot(window(), QStringLiteral("NoteList-search"));
    // Both notes are POSTED, so a search that looked at the status would list both. An empty list
    // shows that it does not.
    EXPECT_EQ(search(QStringLiteral("POSTED"), none), none) << "the status is not searched";
}

}  // namespace
}  // namespace qv::test
