// The delivery challan and quotation/proforma screens driven as a shopkeeper drives them against
// the stand-in server: lists, editors, saving, stock given back, preview, and the share button.
#include "BillingMasters.h"
#include "PdfTestHooks.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/challans/AddChallanPanel.h"
#include "app/challans/ChallanScreen.h"
#include "app/challans/ChallanTransportBox.h"
#include "app/common/SnackBar.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/edocuments/EDocumentBar.h"
#include "app/preview/PdfPreviewDialog.h"
#include "app/quotations/AddQuotationPanel.h"
#include "app/quotations/QuotationScreen.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "base/LocalTime.h"
#include "db/masters/CompanyRepo.h"
#include "db/stock/StockLedger.h"
#include "support/RunningClock.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Gives every test the same small shop: one company, one registered customer in the company's own
// state, and 100 pens on the shelf. The helpers below act through the window as a person would,
// while stock() and onlyRow() read the database directly, so a test compares what the screen did
// with what was stored.
class ChallanQuotationWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("ravi", "9100000077");
        // The copy in c_ and the stored company are changed together: the screens are built from
        // c_.company, and other code may read the row.
        c_.company.gstin = "27AAAAA0000A1Z2";
        c_.company.companyState = "Maharashtra";
        CompanyRepo::updateCompany(c_.company);
        // The limit is in paise, so this is 1,000,000.00 of credit.
        asha_ = BillingMasters::addParty(c_, {"Asha Traders", "+91 98100 00001", "27ABCDE1234F1Z0", "Maharashtra",
                                              100000000, "Customer"});
        // Pens bought at 1.00 a piece, 10 to the box.
        pen_ = BillingMasters::addItem(c_, {"Ball Pen", "PEN", 200, "100", 1800, "AMOUNT", std::string("Box"), 10});
    }

    void TearDown() override {
        // The opener is shared by all buttons, and the share test leaves one behind that refers to
        // its own local variables. Putting the system's back keeps a later test from calling it.
        WhatsAppLauncherButton::setOpener(UrlOpener::system());
        ScreenWindowTest::TearDown();
    }

    // Answers null when another kind of screen is showing, so callers check the result before
    // using it. Otherwise it waits until the editor has loaded, because typing or clicking earlier
    // would meet a form that is still being filled. The waits are EXPECTs since an ASSERT can only
    // stand in a function that returns nothing.
    template <typename Editor>
    Editor* shownEditor() {
        auto* editor = qobject_cast<Editor*>(window()->contentScreen());
        if (editor == nullptr) return nullptr;
        EXPECT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
        editor->activateWindow();
        return editor;
    }

    // The workers are waited for before the current screen is read, so that work which ends by
    // changing the screen has had its turn. The pane is then waited for separately, as its cards
    // can be counted only once loading is over. Null means the list is not showing, for example
    // because a save was refused.
    template <typename List>
    List* shownList() {
        EXPECT_TRUE(waitForWorkers());
        auto* list = qobject_cast<List*>(window()->contentScreen());
        if (list != nullptr) { EXPECT_TRUE(waitUntil([list] { return !list->pane()->loading() && waitForWorkers(); })); }
        return list;
    }

    // Opens the challan list and a new challan from its add button; null if no editor shows.
    AddChallanPanel* newChallan() {
        open(new ChallanScreen(c_.company));
        QTest::mouseClick(shownList<ChallanScreen>()->pane()->addButton(), Qt::LeftButton);
        return shownEditor<AddChallanPanel>();
    }

    // Runs the menu entry `entry` of the first card of `list`.
    static void runCardEntry(DocumentListScreen* list, const QString& entry) {
        // An ASSERT in a helper ends the helper alone and the test runs on, so callers still check
        // the screen they expect next. An entry that is not in the menu triggers nothing.
        ASSERT_FALSE(list->pane()->cards().isEmpty());
        for (QAction* action : static_cast<DocumentCard*>(list->pane()->cards().first())->menu()->actions())
            if (action->text() == entry) action->trigger();
    }

    // `open` shows a search sheet; `text` is typed into it and the first row found is picked.
    template <typename Sheet>
    void pickWith(const std::function<void()>& open, const QString& text) {
        // The handler is set up before open() is called, because the sheet is modal and open()
        // returns only when it has closed. The handler writes to this local, so it has to run
        // within that call. If a dialog without the wanted sheet appears, it is rejected so that
        // the test does not hang, and the flag stays false and fails the check at the end.
        bool picked = false;
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<Sheet*>();
            if (sheet == nullptr) return dialog->reject();
            // The sheet's first search has to finish before anything is typed, or its rows could
            // be taken for the answer to the text.
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching(); }));
            QTest::keyClicks(sheet->searchField(), text);
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching() && sheet->list()->topLevelItemCount() > 0; }));
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
            picked = true;
        });
        open();
        EXPECT_TRUE(picked) << text.toStdString();
    }

    // Any screen with a pickBillParty() will do; "Asha" is enough to find the one party that SetUp
    // stored.
    template <typename Editor>
    void pickParty(Editor* editor) {
        pickWith<PartySearchSheet>([editor] { editor->pickBillParty(); }, QStringLiteral("Asha"));
    }

    // The item, then the quantity typed over the row's and Enter.
    template <typename Editor>
    void enterLine(Editor* editor, const QString& qty) {
        // Whether the line was accepted is left to the caller, since some tests enter a quantity
        // that must be refused. The editor is busy while it decides, so its line count means
        // nothing until the waits below are over.
        pickWith<ItemSearchSheet>([editor] { editor->pickItem(); }, QStringLiteral("Ball"));
        QLineEdit* cell = editor->itemRow()->qty();
        // Selected first so that the typing replaces the quantity already in the cell; otherwise
        // the digits would be added to it.
        cell->selectAll();
        QTest::keyClicks(cell, qty);
        QTest::keyClick(cell, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
        EXPECT_TRUE(waitForWorkers());
    }

    // Presses the button without judging the outcome, so it serves refused saves as well as good
    // ones; the caller looks at which screen is showing afterwards. An editor opened for viewing
    // has no save button, and the ASSERT stops the helper there.
    template <typename Editor>
    void clickSave(Editor* editor) {
        ASSERT_NE(editor->saveButton(), nullptr);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(waitForWorkers());
    }

    // Counted in pieces, whatever unit the line was entered in: 100 at the start, "70" after three
    // boxes of ten have gone out.
    std::string stock() { return StockLedger::getAvailableStock(pen_.itemId, c_.company.companyId).toString(); }
    std::int64_t average() {
        return StockLedger::movingAverageRate(AppDatabase::shared(), c_.company.companyId, pen_.itemId);
    }
    // There is no filter, so deleted rows count too; the delete test relies on that to read
    // is_deleted. It also shows that saving again changed the row and did not add a second. The
    // name goes into the SQL as it is, so pass only a table name written in the test. With no row
    // the check fails and an empty value comes back.
    static Json onlyRow(const std::string& table) {
        const auto rows = AppDatabase::shared().query("SELECT * FROM " + table);
        EXPECT_EQ(rows.size(), 1u) << table;
        return rows.empty() ? Json() : rows.front();
    }

    // Opens the preview from the editor's title bar and answers whether it drew the document.
    bool previewRenders(QWidget* editor, const QString& title) {
        // Stays false unless a preview dialog appears and draws something. As in pickWith, the
        // handler is in place before the click, and it rejects whatever dialog shows so that the
        // click can return.
        bool rendered = false;
        whenModalShows([&](QDialog* dialog) {
            if (auto* preview = qobject_cast<PdfPreviewDialog*>(dialog)) {
                EXPECT_EQ(preview->findChild<QLabel*>("previewTitle")->text(), title);
                // Drawing may take longer than the usual wait, hence the ten seconds. Having
                // stopped is not enough: a preview that ends without bytes counts as not drawn.
                rendered = waitUntil([preview] { return !preview->rendering(); }, 10000) &&
                           !preview->shownBytes().isEmpty();
            }
            dialog->reject();
        });
        auto* button = editor->findChild<QToolButton*>(QStringLiteral("previewButton"));
        EXPECT_TRUE(button != nullptr && button->isVisible());
        if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
        return rendered;
    }

    SignedUpCompany c_;
    Party asha_;
    Item pen_;
    PdfTestHooks pdf_;
};

// Follows one challan through its whole life by the shelf: 100 pens, 70 after thirty go out, 88
// once it is changed to twelve, and 100 again when it is deleted. The average cost must be the
// same at each step.
TEST_F(ChallanQuotationWidgetTest, OutwardChallanSavedSavedAgainAndDeletedGivesStockAndCostBack) {
    // Both are read before the first challan, since the last checks compare with them.
    const std::string stockBefore = stock();
    const std::int64_t averageBefore = average();
    open(new ChallanScreen(c_.company));
    screenshot(window(), QStringLiteral("ChallanScreen-empty"));
    QTest::mouseClick(shownList<ChallanScreen>()->pane()->addButton(), Qt::LeftButton);
    auto* editor = shownEditor<AddChallanPanel>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel*>("documentNumber")->text(), QStringLiteral("Challan No: #"));
    EXPECT_EQ(editor->consignee()->partyButton()->toolTip(), QStringLiteral("Search Consignee"));
    // Read whole in its cell at a laptop's size, as at any other.
    for (const QSize& at : {window()->size(), QSize(1366, 768)}) {
        window()->resize(at);
        // The resize reaches the layout through the event loop; without this the button could
        // still show the text fitted to its former width.
        QApplication::processEvents();
        EXPECT_EQ(editor->consignee()->partyButton()->text(), QStringLiteral("Search Consignee")) << at.width();
    }
    pickParty(editor);
    EXPECT_EQ(editor->consignee()->partyButton()->text(), QStringLiteral("Asha Traders"));
    // More than the shelf holds is refused for goods going out.
    enterLine(editor, QStringLiteral("101"));
    // 101 is one more than the opening stock of 100, so the row is refused and no line is added.
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(SnackBar::current(editor), QStringLiteral("Insufficient stock"));
    enterLine(editor, QStringLiteral("30"));
    ASSERT_EQ(editor->lines()->count(), 1);
    screenshot(window(), QStringLiteral("AddChallanPanel-new"));
    window()->resize(1366, 768);
    screenshot(window(), QStringLiteral("AddChallanPanel-new-1366"));
    clickSave(editor);

    auto* list = shownList<ChallanScreen>();
    ASSERT_NE(list, nullptr) << "a saved challan goes back to the list";
    EXPECT_EQ(list->pane()->cards().size(), 1);
    screenshot(window(), QStringLiteral("ChallanScreen"));
    const Json saved = onlyRow("challan");
    const std::string number = saved.at("doc_number");
    // rfind with position 0 can match only at the start, so this asks whether the number begins
    // with DC.
    EXPECT_EQ(number.rfind("DC", 0), 0u) << number;
    // 100 less the 30 sent out.
    EXPECT_EQ(stock(), "70");
    EXPECT_EQ(average(), averageBefore);

    // Saved again with another quantity: only the new quantity is out, under the same number.
    runCardEntry(list, QStringLiteral("Edit"));
    // The list took the first editor's place, so the pointer is fetched anew and the old one is
    // not used again.
    editor = shownEditor<AddChallanPanel>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->lines()->count(), 1);
    // Editing takes the line back to the entry row, where it has to be entered again. Its thirty
    // pens return as 3 because they make whole boxes of ten.
    editor->lines()->card(0)->findChild<QToolButton*>(QStringLiteral("editLine"))->click();
    QLineEdit* qty = editor->itemRow()->qty();
    // Thirty pens went out as three boxes; now a box and two loose pens go instead.
    ASSERT_EQ(qty->text(), QStringLiteral("3")) << "the line is back in the entry row";
    EXPECT_EQ(editor->itemRow()->unit()->text(), QStringLiteral("Box"));
    qty->selectAll();
    // In a packed unit the part after the point counts loose pieces: "1.2" is one box and two
    // pens, 12 pieces, not 1.2 boxes.
    QTest::keyClicks(qty, QStringLiteral("1.2"));
    QTest::keyClick(qty, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy() && waitForWorkers(); }));
    // The box and the two loose pens stand as separate lines.
    EXPECT_EQ(editor->lines()->count(), 2);
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Update"));
    clickSave(editor);
    list = shownList<ChallanScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(onlyRow("challan").at("doc_number"), number);
    // The first 30 are given back before the 12 go out: 70 + 30 - 12 = 88. Without the giving back
    // it would be 58.
    EXPECT_EQ(stock(), "88");
    EXPECT_EQ(average(), averageBefore);

    // Deleted: the stock and its cost are where they were before the challan.
    answerNextDialog(QStringLiteral("Yes"));
    // The answer is arranged before the entry is run, because the question is modal and holds up
    // the call until it is answered.
    runCardEntry(list, QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([list] { return list->pane()->cards().isEmpty() && waitForWorkers(); }));
    EXPECT_NE(lastDialogText_.indexOf(QString::fromStdString(number)), -1) << lastDialogText_.toStdString();
    // The row stays in the table and is only marked; the stock comes back all the same, 88 + 12 =
    // 100.
    EXPECT_EQ(onlyRow("challan").at("is_deleted"), 1);
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(average(), averageBefore);
}

// A vehicle number no vehicle carries is refused under the field at saving; nothing is stored
// until it is mended.
TEST_F(ChallanQuotationWidgetTest, ChallanVehicleNumberIsRefusedUnderItsFieldAtSaving) {
    auto* editor = newChallan();
    ASSERT_NE(editor, nullptr);
    pickParty(editor);
    enterLine(editor, QStringLiteral("3"));
    // Both pointers belong to this editor and are used again after the refused save, which is why
    // the test stops if the editor was replaced.
    QLineEdit* vehicle = editor->transport()->vehicleNo();
    QLabel* error = editor->transport()->vehicleError();
    QTest::keyClicks(vehicle, QStringLiteral("abc"));
    clickSave(editor);
    ASSERT_EQ(qobject_cast<AddChallanPanel*>(window()->contentScreen()), editor) << "the editor stays";
    EXPECT_EQ(error->text(), QStringLiteral("Enter a valid vehicle number"));
    EXPECT_TRUE(error->isVisible());
    // isVisible() holds even for a label scrolled out of sight; the visible region is empty in
    // that case, so only this check proves the scrolling.
    EXPECT_FALSE(error->visibleRegion().isEmpty()) << "the message is scrolled into view";
    // The window's focus widget is asked for, not hasFocus(), which would also need the window to
    // be the active one on the desktop.
    EXPECT_EQ(editor->window()->focusWidget(), vehicle) << "the field takes the focus";
    EXPECT_TRUE(AppDatabase::shared().query("SELECT * FROM challan").empty());
    screenshot(window(), QStringLiteral("AddChallanPanel-vehicle-refused"));

    vehicle->selectAll();
    QTest::keyClicks(vehicle, QStringLiteral("MH12AB1234"));
    // Checked before saving: typing alone must clear the message.
    EXPECT_EQ(error->text(), QString()) << "the refusal goes once the number is mended";
    clickSave(editor);
    ASSERT_NE(shownList<ChallanScreen>(), nullptr);
    EXPECT_EQ(onlyRow("challan").at("vehicle_no"), "MH12AB1234");
}

// At a laptop's size the entry row's refusal lies below the editor's edge when "+ Add" is pressed at
// the bottom of the view: it is brought into view with the field. A quantity of letters and signs
// stays as typed and is refused with the message.
TEST_F(ChallanQuotationWidgetTest, AnEntryRefusedAtALaptopsSizeIsBroughtIntoView) {
    auto* editor = newChallan();
    ASSERT_NE(editor, nullptr);
    window()->resize(1366, 768);
    QApplication::processEvents();
    pickParty(editor);
    pickWith<ItemSearchSheet>([editor] { editor->pickItem(); }, QStringLiteral("Ball"));
    QLineEdit* qty = editor->itemRow()->qty();
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("-1a.5x"));
    // The cell does not filter what is typed, so the refusal has to come from the check on adding.
    EXPECT_EQ(qty->text(), QStringLiteral("-1a.5x"));

    // Scrolled down just far enough to reach the button, as a person does.
    auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("editorScroll"));
    ASSERT_NE(scroll, nullptr);
    QPushButton* add = editor->itemRow()->addButton();
    scroll->verticalScrollBar()->setValue(0);
    // The margins are zero on purpose. The default ones would scroll past the button and could
    // bring the message's place into view too soon.
    scroll->ensureWidgetVisible(add, 0, 0);
    auto* error = editor->itemRow()->findChild<QLabel*>(QStringLiteral("qtyError"));
    ASSERT_NE(error, nullptr);
    // Maps the label's rectangle to the viewport's coordinates and asks for all of it; a message
    // cut off at the edge does not count as in view.
    const auto inView = [scroll, error] {
        return scroll->viewport()->rect().contains(QRect(error->mapTo(scroll->viewport(), QPoint(0, 0)), error->size()));
    };
    // Without this the check after the click could pass with no scrolling at all.
    ASSERT_FALSE(inView()) << "the message's place starts below the edge";
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    EXPECT_EQ(error->text(), QStringLiteral("Qty should be > 0"));
    EXPECT_TRUE(inView()) << "the message is scrolled into view";
    EXPECT_EQ(editor->window()->focusWidget(), qty) << "the field takes the focus";
    EXPECT_EQ(editor->lines()->count(), 0);
    screenshot(window(), QStringLiteral("AddChallanPanel-qty-refused-1366"));
}

// The same screens on 20 March 2026, when 2025-26 and, open ahead of it, 2026-27 are both open.
class DocumentYearWidgetTest : public ChallanQuotationWidgetTest {
protected:
    // A document of 20 March is saved from a new editor opened by `add`, which `Screen` lists in
    // the table `table`; opened again to edit, it is moved to 6 April and saved. The refusal stands
    // under the date field, which takes the focus, and nothing is stored; 31 March then saves under
    // the same number.
    template <typename Screen, typename Editor>
    void expectMovedOutOfItsYearRefused(const std::function<void()>& add, const std::string& table) {
        add();
        auto* editor = shownEditor<Editor>();
        ASSERT_NE(editor, nullptr);
        pickParty(editor);
        enterLine(editor, QStringLiteral("3"));
        clickSave(editor);
        auto* list = shownList<Screen>();
        ASSERT_NE(list, nullptr);
        // The whole row is kept, so the comparison after the refusal notices a change in any
        // column and not just in the date.
        const Json saved = onlyRow(table);

        runCardEntry(list, QStringLiteral("Edit"));
        editor = shownEditor<Editor>();
        ASSERT_NE(editor, nullptr);
        // The editor's type is a template parameter, so the compiler needs the word template to
        // read findChild<...> as a call.
        auto* date = editor->template findChild<QDateEdit*>(QStringLiteral("docDate"));
        auto* error = editor->template findChild<QLabel*>(QStringLiteral("docDateError"));
        ASSERT_NE(date, nullptr);
        ASSERT_NE(error, nullptr);
        // 6 April lies in 2026-27, which is open as well. The refusal therefore comes from the
        // number belonging to 2025-26, not from a closed year.
        date->setDate(QDate(2026, 4, 6));
        clickSave(editor);
        ASSERT_EQ(qobject_cast<Editor*>(window()->contentScreen()), editor) << "the editor stays";
        EXPECT_EQ(error->text().toStdString(),
                  "A saved document keeps the financial year of its number: choose a date from 2025-04-01 to 2026-03-31");
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(editor->window()->focusWidget(), date) << "the field takes the focus";
        EXPECT_EQ(onlyRow(table), saved);
        screenshot(window(), QString::fromStdString(table) + QStringLiteral("-date-refused"));

        // The last day that the number's year still allows.
        date->setDate(QDate(2026, 3, 31));
        EXPECT_EQ(error->text(), QString()) << "the refusal goes once another date is picked";
        clickSave(editor);
        ASSERT_NE(shownList<Screen>(), nullptr);
        EXPECT_EQ(onlyRow(table).at("doc_number"), saved.at("doc_number"));
    }

    // A member, so it is in place before SetUp runs and the company is already signed up on this
    // date. Set inside a test, it would come too late for the sign-up.
    RunningClock clock_{LocalTime::at(2026, 3, 20, 11, 0)};
};

// A saved challan, quotation or proforma moved out of the year its number belongs to is refused
// under the date field.
TEST_F(DocumentYearWidgetTest, ASavedDocumentRedatedOutOfItsNumbersYearIsRefusedUnderTheDate) {
    {
        SCOPED_TRACE("challan");
        // The editor that newChallan() answers is dropped, as the helper looks up the showing
        // editor itself.
        expectMovedOutOfItsYearRefused<ChallanScreen, AddChallanPanel>([this] { newChallan(); }, "challan");
    }
    {
        SCOPED_TRACE("quotation");
        // Quotations have their own table, so the challan saved above does not upset the helper's
        // check for a single row.
        expectMovedOutOfItsYearRefused<QuotationScreen, AddQuotationPanel>(
            [this] {
                open(new QuotationScreen(c_.company, QStringLiteral("QUOTATION")));
                QTest::mouseClick(shownList<QuotationScreen>()->pane()->addButton(), Qt::LeftButton);
            },
            "quo_proforma");
    }
}

// A vehicle number typed under road is out of sight once rail, air or ship is chosen: the challan is
// saved without it (nothing unchecked is stored or sent), and a return to road shows it again.
TEST_F(ChallanQuotationWidgetTest, AVehicleNumberHiddenByAModeSwitchIsNotStored) {
    auto* editor = newChallan();
    ASSERT_NE(editor, nullptr);
    pickParty(editor);
    enterLine(editor, QStringLiteral("3"));
    ChallanTransportBox* transport = editor->transport();
    // "abc" would be refused under road, so a save that goes through shows that the hidden number
    // was left out of the check as well.
    typeInto(transport->vehicleNo(), QStringLiteral("abc"));
    transport->mode()->setFocus();
    // The arrow key makes the choice as a user's does, with the box's activated signal;
    // setCurrentIndex() would not send it.
    QTest::keyClick(transport->mode(), Qt::Key_Down);
    ASSERT_EQ(transport->mode()->currentData().toString(), QStringLiteral("2"));
    EXPECT_FALSE(transport->vehicleNo()->isVisible());
    // Back to road for a moment, to show that the text was hidden and not wiped.
    QTest::keyClick(transport->mode(), Qt::Key_Up);
    EXPECT_TRUE(transport->vehicleNo()->isVisible());
    EXPECT_EQ(transport->vehicleNo()->text(), QStringLiteral("abc"));
    QTest::keyClick(transport->mode(), Qt::Key_Down);
    typeInto(transport->transDocNo(), QStringLiteral("RR-9"));
    // For the screenshot only: each scroll area around the box is scrolled until the box shows. No
    // check depends on it.
    for (QWidget* w = transport; w != nullptr; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(transport);
    }
    screenshot(window(), QStringLiteral("AddChallanPanel-rail-after-road"));
    clickSave(editor);
    ASSERT_NE(shownList<ChallanScreen>(), nullptr) << "saved";
    const Json row = onlyRow("challan");
    // dump() writes a string with quotes, so a bare 2 also shows that the mode is stored as a
    // number.
    EXPECT_EQ(row.at("transport_mode").dump(), "2");
    EXPECT_EQ(row.at("trans_doc_no"), "RR-9");
    EXPECT_TRUE(row.at("vehicle_no").is_null()) << row.at("vehicle_no").dump();
    EXPECT_TRUE(row.at("trans_doc_date").is_null()) << "no document date was chosen";

    // Reopened, the rail challan still asks for its document date, and saved again stores none.
    runCardEntry(shownList<ChallanScreen>(), QStringLiteral("Edit"));
    editor = shownEditor<AddChallanPanel>();
    ASSERT_NE(editor, nullptr);
    transport = editor->transport();
    // The button still shows its prompt: an unset date must not come back as some default day,
    // which the next save would then store.
    EXPECT_EQ(transport->transDocDate()->text(), QStringLiteral("Select Transport Doc Date *"));
    for (QWidget* w = transport; w != nullptr; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(transport);
    }
    screenshot(window(), QStringLiteral("AddChallanPanel-rail-reopened"));
    clickSave(editor);
    ASSERT_NE(shownList<ChallanScreen>(), nullptr) << "saved again";
    EXPECT_TRUE(onlyRow("challan").at("trans_doc_date").is_null()) << onlyRow("challan").at("trans_doc_date").dump();
}

TEST_F(ChallanQuotationWidgetTest, InwardChallanTakesGoodsInAndIsViewedWithItsEwayBillControlsAndShareButton) {
    auto* editor = newChallan();
    ASSERT_NE(editor, nullptr);
    editor->supplyType()->setCurrentIndex(editor->supplyType()->findData(QStringLiteral("INWARD")));
    // setCurrentIndex() does not send activated, which Qt keeps for choices made by the user. It
    // is sent by hand so that the editor reacts to the change to inward.
    emit editor->supplyType()->activated(editor->supplyType()->currentIndex());
    pickParty(editor);
    // Goods coming in are not held to what is on the shelf.
    enterLine(editor, QStringLiteral("500"));
    ASSERT_EQ(editor->lines()->count(), 1);
    clickSave(editor);
    auto* list = shownList<ChallanScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(onlyRow("challan").at("supply_type"), "INWARD");
    // 100 on the shelf and 500 taken in.
    EXPECT_EQ(stock(), "600");

    runCardEntry(list, QStringLiteral("View"));
    auto* viewer = shownEditor<AddChallanPanel>();
    ASSERT_NE(viewer, nullptr);
    // A viewer has no save button at all, while its fields are there but disabled.
    EXPECT_EQ(viewer->saveButton(), nullptr);
    EXPECT_FALSE(viewer->consignee()->partyButton()->isEnabled());
    EXPECT_FALSE(viewer->itemRow()->qty()->isEnabled());
    ASSERT_NE(viewer->eDocuments(), nullptr);
    EXPECT_EQ(viewer->eDocuments()->irnButton(), nullptr) << "a challan has no e-invoice";
    EXPECT_EQ(viewer->eDocuments()->generateEwbButton()->text(), QStringLiteral("Generate E-Way Bill"));
    EXPECT_TRUE(viewer->eDocuments()->generateEwbButton()->isVisible());
    EXPECT_TRUE(viewer->findChild<WhatsAppLauncherButton*>() != nullptr);
    screenshot(window(), QStringLiteral("AddChallanPanel-view"));
    EXPECT_TRUE(previewRenders(viewer, QStringLiteral("challan Preview")));
}

TEST_F(ChallanQuotationWidgetTest, QuotationAndProformaSavedReopenedAndPreviewedWithoutPosting) {
    // Both kinds pass through the same screen and table; only the type, the label and the number's
    // prefix differ.
    for (const auto& [docType, label, prefix] :
         {std::tuple{"QUOTATION", "Quotation", "QT"}, std::tuple{"PROFORMA_INVOICE", "Proforma Invoice", "PF"}}) {
        SCOPED_TRACE(docType);
        const std::string stockBefore = stock();
        open(new QuotationScreen(c_.company, QString::fromLatin1(docType)));
        QTest::mouseClick(shownList<QuotationScreen>()->pane()->addButton(), Qt::LeftButton);
        auto* editor = shownEditor<AddQuotationPanel>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save ") + QString::fromLatin1(label));
        // Nothing is saved without a party.
        enterLine(editor, QStringLiteral("500"));  // more than in stock: a quotation does not care
        // 500 against a shelf of 100 is accepted here, where an outward challan would be refused.
        ASSERT_EQ(editor->lines()->count(), 1);
        clickSave(editor);
        EXPECT_EQ(SnackBar::current(editor), QStringLiteral("Please select billing party"));
        // The refused save leaves the editor and its line as they were, so only the party is
        // missing.
        pickParty(editor);
        screenshot(window(), QStringLiteral("AddQuotationPanel-") + QString::fromLatin1(docType));
        clickSave(editor);

        auto* list = shownList<QuotationScreen>();
        ASSERT_NE(list, nullptr) << "a saved document goes back to the list";
        // One card in the second round too, though the table then holds a quotation and a
        // proforma: the list shows only its own type.
        ASSERT_EQ(list->pane()->cards().size(), 1);
        screenshot(window(), QStringLiteral("QuotationScreen-") + QString::fromLatin1(docType));
        // Looked up by type because onlyRow() would fail in the second round, when there are two
        // rows.
        const auto row = AppDatabase::shared().queryOne("SELECT * FROM quo_proforma WHERE doc_type = ?",
                                                        Json::array({docType}));
        ASSERT_TRUE(row.has_value());
        const std::string number = row->at("doc_number");
        EXPECT_EQ(number.rfind(prefix, 0), 0u) << number;
        EXPECT_EQ(row->at("status"), "DRAFT");
        EXPECT_EQ(stock(), stockBefore) << "a quotation moves no stock";

        runCardEntry(list, QStringLiteral("View"));
        auto* viewer = shownEditor<AddQuotationPanel>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->findChild<QLabel*>("documentNumber")->text(),
                  QString::fromLatin1(label).toUpper() + QStringLiteral(" NO: #") + QString::fromStdString(number));
        EXPECT_EQ(viewer->lines()->count(), 1);
        EXPECT_EQ(viewer->saveButton(), nullptr);
        EXPECT_TRUE(viewer->findChild<WhatsAppLauncherButton*>() != nullptr);
        EXPECT_TRUE(previewRenders(viewer, QString::fromLatin1(label) + QStringLiteral(" Preview")));
    }
}

TEST_F(ChallanQuotationWidgetTest, ShareTriesTheAppThenTheWebAndElseCopiesTheMessage) {
    struct Case {
        const char* name;
        std::function<bool(const QUrl&)> opens;  // what the desktop manages to open
        int expectedOpened;                      // index into the links, -1: none
    };
    // The cases run down the order of attempts: the app's link, then the web link, then the
    // clipboard. Each opener accepts less than the one before.
    const std::vector<Case> cases = {
        {"app installed", [](const QUrl&) { return true; }, 0},
        {"browser only", [](const QUrl& url) { return url.scheme() == QLatin1String("https"); }, 1},
        {"nothing opens", [](const QUrl&) { return false; }, -1},
    };
    window();
    auto* screen = new QWidget;
    window()->changeScreen(screen);
    auto* button = new WhatsAppLauncherButton("Share on WhatsApp", "+91 98100 00001", screen);
    button->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opener below refers to this list, which lives for one round; the next round sets a
        // new opener before it clicks.
        QStringList opened;
        WhatsAppLauncherButton::setOpener({c.opens, [&](const QUrl& url) {
                                               opened << url.toString(QUrl::FullyEncoded);
                                               // Reports success, so the button has no reason to
                                               // try its next link.
                                               return true;
                                           }});
        // Emptied so that the text found below can only come from this click.
        QApplication::clipboard()->clear();
        QTest::mouseClick(button, Qt::LeftButton);
        if (c.expectedOpened < 0) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Share on WhatsApp"));
            EXPECT_EQ(SnackBar::current(screen), QString::fromUtf8(WhatsAppLauncherButton::kCopied));
            continue;
        }
        ASSERT_EQ(opened.size(), 1) << "only the first address that opens is opened";
        // The number reaches the chat as stored, its "+" and blanks encoded once.
        EXPECT_TRUE(opened.first().contains(QStringLiteral("%2B91%2098100%2000001"))) << opened.first().toStdString();
        // Compares two truths: the first case must use the whatsapp: link, and the browser case
        // must not.
        EXPECT_EQ(opened.first().startsWith(QStringLiteral("whatsapp:")), c.expectedOpened == 0);
    }
}

}  // namespace
}  // namespace qv::test
