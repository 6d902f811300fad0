// The sale invoice editor driven as a shopkeeper drives it (keyboard first, the mouse where a
// person would reach for it) against the stand-in server: entry, drafts, posting, refusals.
#include "BillingMasters.h"
#include "DesktopActivation.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/common/SnackBar.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/TotalsPanel.h"
#include "app/invoices/AddInvoicePanel.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "app/search/SearchSheet.h"
#include "app/shell/MenuBarLayout.h"
#include "base/LocalTime.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/OrderRepo.h"
#include "db/masters/CompanyRepo.h"
#include "db/stock/StockLedger.h"
#include "domain/documents/LineEntry.h"
#include "services/invoices/InvoiceEditor.h"
#include "support/RunningClock.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <map>

namespace qv::test {
namespace {

class InvoiceEditorWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("meera", "9100000041");
        // A registered company in Maharashtra that shows CGST, SGST and IGST as their own rows.
        c_.company.gstin = "27AAAAA0000A1Z2";
        c_.company.companyState = "Maharashtra";
        CompanyRepo::updateCompany(c_.company);
        ConfigService::instance().setValue("invoice_tax_breakdown", "true", c_.company.companyId);
        asha_ = addParty("Asha Traders", "9810000001", "27ABCDE1234F1Z0", "Maharashtra", 100000000);
        // No credit limit: every sale on credit to this party asks whether to go on.
        surat_ = addParty("Surat Mills", "9810000002", "24ABCDE1234F1Z6", "Gujarat", std::nullopt);
        // Pens are sold loose and by the box of ten, notebooks with a percentage discount.
        pen_ = addItem("Ball Pen", "PEN", 200, 1800, "AMOUNT", std::string("Box"), 10, "100");
        notebook_ = addItem("Notebook", "NB", 4550, 1200, "PERCENT", std::nullopt, 0, "40");
    }

    Party addParty(const std::string& name, const std::string& mobile, const std::string& gstin,
                   const std::string& state, std::optional<std::int64_t> creditLimit,
                   const std::string& type = "Customer") {
        return BillingMasters::addParty(c_, {name, mobile, gstin, state, creditLimit, type});
    }

    Item addItem(const std::string& name, const std::string& code, std::int64_t salePaise, std::int64_t gstRate,
                 const std::string& discountType, std::optional<std::string> packUnit, std::int64_t packSize,
                 const std::string& stock) {
        return BillingMasters::addItem(c_, {name, code, salePaise, stock, gstRate, discountType, packUnit, packSize});
    }

    // The shared main window, active, with a window manager's hand-back of activation.
    MenuBarLayout* window() {
        const bool first = window_ == nullptr;
        MenuBarLayout* main = ScreenWindowTest::window();
        if (first) {
            new DesktopActivation(main);
            main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        }
        return main;
    }

    InvoiceScreen* openList(const QString& docType = QStringLiteral("SALE")) {
        window();
        auto* screen = open(new InvoiceScreen(c_.company, docType));
        EXPECT_TRUE(waitUntil([screen] { return !screen->pane()->loading() && waitForWorkers(); }));
        return screen;
    }

    // The editor the main window shows once it has loaded; nullptr when another screen is shown.
    AddInvoicePanel* shownEditor() {
        auto* editor = qobject_cast<AddInvoicePanel*>(window()->contentScreen());
        if (editor == nullptr) return nullptr;
        EXPECT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
        return editor;
    }

    AddInvoicePanel* openNewInvoice() {
        InvoiceScreen* list = openList();
        QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
        return shownEditor();
    }

    // Opens the draft of `party` from the list through its "Edit" entry.
    AddInvoicePanel* openDraftFromList(const QString& party) {
        InvoiceScreen* list = openList();
        for (QWidget* card : list->pane()->cards()) {
            if (card->findChild<QLabel*>(QStringLiteral("cardTitle"))->text() != party) continue;
            for (QAction* action : static_cast<DocumentCard*>(card)->menu()->actions())
                if (action->text() == QStringLiteral("Edit")) action->trigger();
            return shownEditor();
        }
        ADD_FAILURE() << "no draft of " << party.toStdString() << " in the list";
        return nullptr;
    }

    // Runs `open`, which opens a search sheet; types `text` into it and picks the first row found.
    template <typename Sheet>
    void pickFromSheet(const QString& text, const std::function<void()>& open) {
        EXPECT_TRUE(pickFirstFromSheet<Sheet>(text, open)) << text.toStdString();
        EXPECT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }, 2000));
    }

    // Retypes a cell as a person does: into it, select all, type over (an empty text deletes).
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Keys as a person types them: into whatever has the focus.
    static void typeHere(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClicks(focus, text);
    }

    static void pressHere(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClick(focus, key, modifiers);
    }

    // Picks `item` with F3 and enters it with the texts typed over what the row shows; an empty
    // text leaves that cell as the item filled it.
    void enterItem(AddInvoicePanel* editor, const QString& search, const QString& qty, const QString& discount,
                   const QString& rate) {
        pickFromSheet<ItemSearchSheet>(search, [] { pressHere(Qt::Key_F3); });
        ItemEntryRow* row = editor->itemRow();
        EXPECT_EQ(QApplication::focusWidget(), row->qty()) << "the quantity is next after picking an item";
        if (!qty.isEmpty()) typeHere(qty);
        pressHere(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), row->discount());
        if (!discount.isEmpty()) typeHere(discount);
        pressHere(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), row->rate());
        if (!rate.isEmpty()) typeHere(rate);
        pressHere(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    }

    // The card of the line of `name` in `unit`, nullptr when there is none.
    static QWidget* cardOf(AddInvoicePanel* editor, const QString& name, const QString& unit) {
        LineCards* cards = editor->lines();
        for (int i = 0; i < cards->count(); ++i) {
            QWidget* card = cards->card(i);
            if (card->findChild<QLabel*>(QStringLiteral("lineName"))->text() == name &&
                figure(card, QStringLiteral("Unit")) == unit.toStdString())
                return card;
        }
        return nullptr;
    }

    // The value of a card's figure ("Qty", "Rate", "Discount" ...), without its caption.
    static std::string figure(QWidget* card, const QString& caption) {
        auto* label = card->findChild<QLabel*>(caption);
        return label == nullptr ? std::string() : label->text().section(QLatin1Char('\n'), 1).trimmed().toStdString();
    }

    static std::string money(std::int64_t paise) { return ConfigService::instance().addCurrency(paise); }

    // The amount of the totals row `label`; empty when the row is not shown.
    static std::string amount(AddInvoicePanel* editor, const char* label) {
        return editor->totals()->amountOf(QString::fromLatin1(label)).toStdString();
    }

    // The editor's window with its totals scrolled into view, as <name>.png.
    void screenshotTotals(AddInvoicePanel* editor, const QString& name) {
        if (auto* scroll = editor->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(editor->totals());
        screenshot(window(), name);
    }

    // The labels of the totals rows shown, in order.
    static QStringList totalsRows(AddInvoicePanel* editor) {
        QStringList rows;
        for (const char* label : {"Subtotal", "Total Discount", "Taxable Amount", "CGST", "SGST", "IGST", "CESS",
                                  "Total Tax", "Round Off", "Total Amount"})
            if (!editor->totals()->amountOf(QString::fromLatin1(label)).isEmpty()) rows << QString::fromLatin1(label);
        return rows;
    }

    // A saved draft of `pens` ball pens (base units) to `party`, made as the editor makes it.
    Invoice savedDraft(const Party& party, const std::string& pens) {
        InvoiceEditor state(c_.company, std::nullopt, "SALE", false, ScreenMode::create);
        state.load();
        state.core().bindBillParty(party);
        state.core().pickItem(pen_);
        state.core().row.qty = pens;
        EXPECT_TRUE(state.addOrUpdateItem({}).done);
        const EditorOutcome saved = state.saveInvoice([](const std::string&, const std::string&) { return true; });
        EXPECT_TRUE(saved.done) << saved.error;
        return *saved.savedInvoice;
    }

    static Json storedInvoice(const std::string& docId) {
        return AppDatabase::shared().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({docId})).value();
    }

    static std::int64_t count(const std::string& sql, const Json& args) {
        return AppDatabase::shared().queryOne("SELECT COUNT(*) AS n FROM " + sql, args)->at("n").get<std::int64_t>();
    }

    SignedUpCompany c_;
    Party asha_;
    Party surat_;
    Item pen_;
    Item notebook_;
};

TEST_F(InvoiceEditorWidgetTest, ShopkeeperEntersADraftThatReopensAsItWasSaved) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor->billing()->partyButton()) << "a new invoice starts at its party";
    screenshot(window(), QStringLiteral("InvoiceEditor-new"));

    pickFromSheet<PartySearchSheet>(QStringLiteral("asha"), [] { pressHere(Qt::Key_Space); });
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Asha Traders");
    EXPECT_EQ(editor->billing()->cell(PartyBinding::Field::Gstin)->text().toStdString(), "27ABCDE1234F1Z0");
    // A narrow cell shows a filled-in state from its first letter.
    EXPECT_EQ(editor->billing()->cell(PartyBinding::Field::State)->cursorPosition(), 0);
    EXPECT_EQ(QApplication::focusWidget(), editor->itemRow()->itemButton()) << "the item is next after the party";

    // 25 pens at 2.00 go in as two boxes at the box price and five loose pens.
    enterItem(editor, QStringLiteral("pen"), QStringLiteral("25"), QString(), QString());
    ASSERT_EQ(editor->lines()->count(), 2);
    QWidget* boxes = cardOf(editor, QStringLiteral("Ball Pen"), QStringLiteral("Box"));
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(figure(boxes, QStringLiteral("Qty")), "2");
    EXPECT_EQ(figure(boxes, QStringLiteral("Rate")), money(2000));
    QWidget* loose = cardOf(editor, QStringLiteral("Ball Pen"), QStringLiteral("Piece"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(figure(loose, QStringLiteral("Qty")), "5");
    EXPECT_EQ(figure(loose, QStringLiteral("Rate")), money(200));
    EXPECT_EQ(QApplication::focusWidget(), editor->itemRow()->itemButton()) << "after a line, the next item";

    // Three notebooks with 10 % off at 48.00 instead of 45.50; the typed texts replace the shown ones.
    enterItem(editor, QStringLiteral("note"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("48"));
    QWidget* notebooks = cardOf(editor, QStringLiteral("Notebook"), QStringLiteral("Piece"));
    ASSERT_NE(notebooks, nullptr);
    EXPECT_EQ(figure(notebooks, QStringLiteral("Rate")), money(4800));
    EXPECT_EQ(figure(notebooks, QStringLiteral("Discount")), "10.00%");
    // 4000 + 1000 + 14400 gross, 1440 off; GST 360+360, 90+90, 777+778.
    EXPECT_EQ(amount(editor, "Subtotal"), money(19400));
    EXPECT_EQ(amount(editor, "Total Discount"), money(-1440));
    EXPECT_EQ(amount(editor, "CGST"), money(1227));
    EXPECT_EQ(amount(editor, "SGST"), money(1228));
    EXPECT_EQ(amount(editor, "Total Amount"), money(20415));

    // The notebooks become four with 12.5 % off at 50.00: the line and the totals follow.
    QTest::mouseClick(notebooks->findChild<QToolButton*>(QStringLiteral("editLine")), Qt::LeftButton);
    ItemEntryRow* row = editor->itemRow();
    EXPECT_EQ(row->addButton()->text().toStdString(), "Update");
    EXPECT_EQ(row->discount()->text().toStdString(), "10.00");
    EXPECT_EQ(QApplication::focusWidget(), row->qty());
    typeHere(QStringLiteral("4"));
    // The mouse this time: a click into a cell and typing replaces what it shows, as Tab does.
    QTest::mouseClick(row->discount(), Qt::LeftButton);
    typeHere(QStringLiteral("12.5"));
    QTest::mouseClick(row->rate(), Qt::LeftButton);
    typeHere(QStringLiteral("50"));
    pressHere(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    notebooks = cardOf(editor, QStringLiteral("Notebook"), QStringLiteral("Piece"));
    ASSERT_NE(notebooks, nullptr);
    EXPECT_EQ(figure(notebooks, QStringLiteral("Qty")), "4");
    EXPECT_EQ(figure(notebooks, QStringLiteral("Rate")), money(5000));
    EXPECT_EQ(figure(notebooks, QStringLiteral("Discount")), "12.50%");

    // The boxes are changed in boxes: three at the box price.
    QTest::mouseClick(cardOf(editor, QStringLiteral("Ball Pen"), QStringLiteral("Box"))->findChild<QToolButton*>(QStringLiteral("editLine")),
                      Qt::LeftButton);
    EXPECT_EQ(row->unit()->text().toStdString(), "Box");
    EXPECT_EQ(row->rate()->text().toStdString(), "20.00");
    typeHere(QStringLiteral("3"));
    pressHere(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    ASSERT_EQ(editor->lines()->count(), 3);
    EXPECT_EQ(figure(cardOf(editor, QStringLiteral("Ball Pen"), QStringLiteral("Box")), QStringLiteral("Qty")), "3");
    EXPECT_EQ(figure(cardOf(editor, QStringLiteral("Ball Pen"), QStringLiteral("Box")), QStringLiteral("Rate")), money(2000));
    // Gross 6000 + 1000 + 20000, discount 2500; taxable 6000, 1000, 17500; GST 540+540, 90+90, 1050+1050.
    EXPECT_EQ(totalsRows(editor), (QStringList{"Subtotal", "Total Discount", "Taxable Amount", "CGST", "SGST", "Total Amount"}));
    EXPECT_EQ(amount(editor, "Subtotal"), money(27000));
    EXPECT_EQ(amount(editor, "Total Discount"), money(-2500));
    EXPECT_EQ(amount(editor, "Taxable Amount"), money(24500));
    EXPECT_EQ(amount(editor, "CGST"), money(1680));
    EXPECT_EQ(amount(editor, "SGST"), money(1680));
    EXPECT_EQ(amount(editor, "Total Amount"), money(27860));
    EXPECT_FALSE(editor->interState()->isChecked());
    screenshot(window(), QStringLiteral("InvoiceEditor-lines"));

    // A buyer in Gujarat: the same lines are taxed as IGST and the CGST and SGST rows go.
    pickFromSheet<PartySearchSheet>(QStringLiteral("surat"), [editor] {
        QTest::mouseClick(editor->billing()->partyButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(editor->interState()->isChecked());
    EXPECT_EQ(totalsRows(editor), (QStringList{"Subtotal", "Total Discount", "Taxable Amount", "IGST", "Total Amount"}));
    EXPECT_EQ(amount(editor, "IGST"), money(3360));
    EXPECT_EQ(amount(editor, "Total Amount"), money(27860));

    // Round off from the keyboard: 278.60 is paid as 279.00.
    editor->totals()->roundOffLink()->setFocus();
    pressHere(Qt::Key_Space);
    EXPECT_EQ(editor->totals()->roundOffLink()->text().toStdString(), "- Round Off");
    EXPECT_EQ(amount(editor, "Round Off"), money(40));
    EXPECT_EQ(amount(editor, "Total Amount"), money(27900));
    screenshotTotals(editor, QStringLiteral("InvoiceEditor-interstate"));

    // Saving on credit to a party without a limit asks first; yes saves and reopens the draft.
    answerNextDialog(QStringLiteral("Yes"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != editor && shownEditor() != nullptr; }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Credit Limit Exceeded")));
    editor = shownEditor();
    EXPECT_EQ(SnackBar::current(editor).toStdString(), "Sale successfully saved");
    ASSERT_NE(editor->postButton(), nullptr);
    EXPECT_EQ(editor->saveButton()->text().toStdString(), "Update");
    const std::string docId = editor->state().invoice()->docId;

    // A note, then Ctrl+S: the same draft is updated.
    editor->notes()->setFocus();
    typeHere(QStringLiteral("Deliver by Friday"));
    answerNextDialog(QStringLiteral("Yes"));
    pressHere(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != editor && shownEditor() != nullptr; })) << "Ctrl+S saves";
    EXPECT_EQ(count("invoice WHERE company_id = ?", Json::array({c_.company.companyId})), 1);
    const Json row0 = storedInvoice(docId);
    EXPECT_EQ(row0.at("notes"), "Deliver by Friday");
    EXPECT_EQ(row0.at("status"), "DRAFT");
    EXPECT_EQ(row0.at("round_off_paise"), 40);
    EXPECT_EQ(row0.at("payable_amount_paise"), 27900);
    EXPECT_EQ(row0.at("igst_paise"), 3360);
    EXPECT_EQ(row0.at("cgst_paise"), 0);

    // From the list again: everything as saved, the round-off still on.
    editor = openDraftFromList(QStringLiteral("Surat Mills"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Surat Mills");
    EXPECT_EQ(editor->lines()->count(), 3);
    EXPECT_EQ(figure(cardOf(editor, QStringLiteral("Notebook"), QStringLiteral("Piece")), QStringLiteral("Discount")), "12.50%");
    EXPECT_EQ(editor->notes()->toPlainText().toStdString(), "Deliver by Friday");
    EXPECT_TRUE(editor->interState()->isChecked());
    EXPECT_EQ(editor->totals()->roundOffLink()->text().toStdString(), "- Round Off");
    EXPECT_EQ(totalsRows(editor),
              (QStringList{"Subtotal", "Total Discount", "Taxable Amount", "IGST", "Round Off", "Total Amount"}));
    EXPECT_EQ(amount(editor, "Round Off"), money(40));
    EXPECT_EQ(amount(editor, "Total Amount"), money(27900));
    screenshotTotals(editor, QStringLiteral("InvoiceEditor-reopened"));

    // Back to a buyer in the company's own state: the reopened lines go back to CGST and SGST.
    pickFromSheet<PartySearchSheet>(QStringLiteral("asha"), [editor] {
        QTest::mouseClick(editor->billing()->partyButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(editor->interState()->isChecked());
    EXPECT_EQ(totalsRows(editor), (QStringList{"Subtotal", "Total Discount", "Taxable Amount", "CGST", "SGST",
                                               "Round Off", "Total Amount"}));
    EXPECT_EQ(amount(editor, "CGST"), money(1680));
    EXPECT_EQ(amount(editor, "Total Amount"), money(27900));
}


// At the counter the hands stay on the keys: a letter typed on the party or item cell opens its
// sheet already searching for it, Enter opens it too, and the line goes in with Enter.
// On a laptop's screen the form scrolls, and the bill's total stays in sight beside it whatever
// the number of lines.
TEST_F(InvoiceEditorWidgetTest, TheTotalStaysInSightWhileLinesAreAdded) {
    window()->resize(1366, 768);
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    const auto totalInSight = [editor] {
        QApplication::processEvents();
        QWidget* total = editor->totals();
        return total->isVisible() && total->visibleRegion().boundingRect() == total->rect();
    };
    EXPECT_TRUE(totalInSight());
    pickFromSheet<PartySearchSheet>(QStringLiteral("asha"), [] { pressHere(Qt::Key_Space); });
    // Pens by the box and loose, then notebooks: three lines.
    for (const auto& [search, qty] : {std::pair{"pen", "25"}, std::pair{"note", "3"}}) {
        enterItem(editor, QString::fromLatin1(search), QString::fromLatin1(qty), QString(), QString());
        EXPECT_TRUE(totalInSight()) << "the totals are hidden or cut off after " << editor->lines()->count() << " lines";
    }
    EXPECT_EQ(editor->lines()->count(), 3);
    EXPECT_FALSE(amount(editor, "Total Amount").empty());
    // Narrower still, the totals go under the form, and stay in sight there.
    window()->resize(1100, 720);
    EXPECT_TRUE(totalInSight());
    window()->resize(1600, 1000);
    EXPECT_TRUE(totalInSight());
    screenshot(window(), QStringLiteral("InvoiceEditor-many-lines"));
}

// Scrolling a bill over its drop-downs and date boxes moves the bill; only a box the user is in
// turns with the wheel.
TEST_F(InvoiceEditorWidgetTest, AWheelTurnsOnlyTheBoxThatHasTheFocus) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* name;
        std::function<QString(QWidget*)> value;
    };
    const std::vector<Case> cases = {
        {"paymentMode", [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"docDate", [](QWidget* w) { return static_cast<QAbstractSpinBox*>(w)->text(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = editor->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus) << "a wheel must not give it the focus";
        const auto wheel = [box] {
            const QPointF inside(box->width() / 2.0, box->height() / 2.0);
            QWheelEvent event(inside, box->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &event);
            return event.isAccepted();
        };
        editor->itemRow()->itemButton()->setFocus();
        const QString before = c.value(box);
        EXPECT_FALSE(wheel()) << "the wheel goes on to the form";
        EXPECT_EQ(c.value(box), before);
        box->setFocus();
        wheel();
        EXPECT_NE(c.value(box), before) << "a focused box turns";
    }
}

TEST_F(InvoiceEditorWidgetTest, PartyAndItemCellsTakeTypingAndEnterWithoutTheMouse) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), editor->billing()->partyButton());
    const auto typeAheadPick = [&](const QString& first, const QString& rest) {
        QString seeded;
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<SearchSheet*>();
            ASSERT_NE(sheet, nullptr);
            seeded = sheet->searchField()->text();
            QTest::keyClicks(sheet->searchField(), rest);
            EXPECT_EQ(sheet->searchField()->text(), first + rest) << "typing goes on after the first letter";
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching() && sheet->list()->topLevelItemCount() > 0; }));
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        });
        typeHere(first);
        EXPECT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }, 2000));
        return seeded;
    };
    EXPECT_EQ(typeAheadPick(QStringLiteral("a"), QStringLiteral("sha")), QStringLiteral("a"));
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Asha Traders"));
    ASSERT_EQ(QApplication::focusWidget(), editor->itemRow()->itemButton()) << "the item is next after the party";

    EXPECT_EQ(typeAheadPick(QStringLiteral("N"), QStringLiteral("ote")), QStringLiteral("N"));
    ASSERT_EQ(QApplication::focusWidget(), editor->itemRow()->qty());
    typeHere(QStringLiteral("2"));
    pressHere(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_NE(cardOf(editor, QStringLiteral("Notebook"), QStringLiteral("Piece")), nullptr);

    // Enter on the item cell opens the sheet with an empty search.
    ASSERT_EQ(QApplication::focusWidget(), editor->itemRow()->itemButton());
    QString seeded = QStringLiteral("unset");
    whenModalShows([&](QDialog* dialog) {
        auto* sheet = dialog->findChild<SearchSheet*>();
        ASSERT_NE(sheet, nullptr);
        seeded = sheet->searchField()->text();
        dialog->reject();
    });
    pressHere(Qt::Key_Return);
    EXPECT_EQ(seeded, QString());
    screenshot(window(), QStringLiteral("InvoiceEditor-typed"));
}

TEST_F(InvoiceEditorWidgetTest, PostingBooksTheVoucherStockAndOutstandingAndTheListFindsIt) {
    // 12 pens to Gujarat: a box at 20.00 and two pens at 2.00, 18 % IGST: 2400 + 432.
    const Invoice draft = savedDraft(surat_, "12");
    AddInvoicePanel* editor = openDraftFromList(QStringLiteral("Surat Mills"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(amount(editor, "Total Amount"), money(2832));
    retype(editor->received(), QStringLiteral("10"));

    // Posting on credit asks the credit-limit question too; yes posts and the list comes back.
    answerNextDialog(QStringLiteral("Yes"));
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InvoiceScreen*>(window()->contentScreen()) != nullptr; }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Credit Limit Exceeded")));
    const Json stored = storedInvoice(draft.docId);
    EXPECT_EQ(stored.at("status"), "POSTED");
    const std::string number = stored.value("doc_number", "");
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(stored.at("payment_paise"), 1000);

    // The sale and the payment: the party owes 28.32 and paid 10.00 in cash; sales, GST and cash
    // take the other sides, and every voucher balances.
    std::map<std::string, std::int64_t> net;  // debit less credit by account code (the party by its name)
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    for (const Json& leg : AppDatabase::shared().query(
             "SELECT a.account_code AS code, l.account_id AS account, l.debit_paise AS dr, l.credit_paise AS cr"
             " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
             " JOIN account a ON a.account_id = l.account_id"
             " WHERE t.invoice_ref_no = ? AND t.company_id = ? AND t.is_deleted = 0",
             Json::array({number, c_.company.companyId}))) {
        const std::string key = leg.at("account") == *surat_.accountId ? "party" : leg.value("code", "");
        net[key] += leg.value("dr", std::int64_t{0}) - leg.value("cr", std::int64_t{0});
        debits += leg.value("dr", std::int64_t{0});
        credits += leg.value("cr", std::int64_t{0});
    }
    EXPECT_EQ(net["party"], 2832 - 1000);
    EXPECT_EQ(net["SALE"], -2400);
    EXPECT_EQ(net["GST_OUTPUT"], -432);
    EXPECT_EQ(net["CASH"], 1000);
    EXPECT_EQ(debits, credits);
    EXPECT_EQ(StockLedger::getAvailableStock(pen_.itemId, c_.company.companyId), Decimal::parseOrThrow("88"));
    EXPECT_EQ(PartyRepo::getPartyBalance(surat_.partyId, c_.fyId, c_.company.companyId), 1832);

    // The list finds it by its number and by the party's name. Each search starts from the list
    // shown without one, so the result waited for is that of the search typed: the list changes
    // to a search result only when one has come back, and both searches find the same card.
    auto* list = qobject_cast<InvoiceScreen*>(window()->contentScreen());
    ASSERT_TRUE(waitUntil([list] { return !list->pane()->loading() && waitForWorkers(); }));
    const QString title = QStringLiteral("Surat Mills (%1)").arg(QString::fromStdString(number));
    for (const QString& search : {QString::fromStdString(number), QStringLiteral("surat m")}) {
        typeInto(list->pane()->searchField(), QString());
        ASSERT_TRUE(waitUntil([list] { return !list->pane()->searching(); }, 3000)) << search.toStdString();
        typeInto(list->pane()->searchField(), search);
        ASSERT_TRUE(waitUntil([&] {
            if (!list->pane()->searching() || !waitForWorkers()) return false;
            const auto cards = list->pane()->cards();
            return cards.size() == 1 && cards.front()->findChild<QLabel*>(QStringLiteral("cardTitle"))->text() == title;
        }, 3000)) << search.toStdString();
    }
    screenshot(window(), QStringLiteral("InvoiceEditor-posted-list"));

    // Opened from the list it can only be looked at: its number, preview and print, nothing to change.
    const QList<QWidget*> found = list->pane()->cards();
    ASSERT_EQ(found.size(), 1);
    for (QAction* action : static_cast<DocumentCard*>(found.front())->menu()->actions())
        if (action->text() == QStringLiteral("View")) action->trigger();
    AddInvoicePanel* viewer = shownEditor();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("titleText"))->text().toStdString(), "View Invoice");
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("documentNumber"))->text().toStdString(),
              "INVOICE NO: #" + number);
    EXPECT_EQ(viewer->saveButton(), nullptr);
    EXPECT_EQ(viewer->postButton(), nullptr);
    EXPECT_FALSE(viewer->billing()->partyButton()->isEnabled());
    EXPECT_FALSE(viewer->itemRow()->itemButton()->isEnabled());
    EXPECT_FALSE(viewer->itemRow()->addButton()->isEnabled());
    EXPECT_EQ(viewer->lines()->card(0)->findChild<QToolButton*>(QStringLiteral("editLine")), nullptr);
    EXPECT_FALSE(viewer->totals()->roundOffLink()->isVisible());
    EXPECT_TRUE(viewer->findChild<QToolButton*>(QStringLiteral("previewButton"))->isVisible());
    EXPECT_EQ(amount(viewer, "Total Amount"), money(2832));
}

TEST_F(InvoiceEditorWidgetTest, RefusedPostingKeepsTheDraftAndADoubleClickPostsOnce) {
    // Three pens to a party well inside its credit limit: no question comes between the clicks.
    const Invoice draft = savedDraft(asha_, "3");
    AddInvoicePanel* editor = openDraftFromList(QStringLiteral("Asha Traders"));
    ASSERT_NE(editor, nullptr);
    const Json before = storedInvoice(draft.docId);
    const std::string total = amount(editor, "Total Amount");
    EXPECT_EQ(total, money(708));

    injectFailure("/quorvane/misc/generate-doc-number", 500);
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !editor->isBusy() && waitForWorkers(); }));
    EXPECT_EQ(window()->contentScreen(), editor) << "a refused posting stays in the editor";
    EXPECT_TRUE(SnackBar::current(editor).startsWith(QStringLiteral("Invoice posting failed")))
        << SnackBar::current(editor).toStdString();
    screenshot(window(), QStringLiteral("InvoiceEditor-posting-refused"));
    EXPECT_EQ(storedInvoice(draft.docId), before) << "the stored draft is untouched";
    EXPECT_EQ(count("line_item WHERE doc_id = ? AND is_deleted = 0", Json::array({draft.docId})), 1);
    EXPECT_EQ(count("transactions WHERE invoice_ref_no IS NOT NULL AND company_id = ? AND transaction_type = 'SALE'",
                    Json::array({c_.company.companyId})),
              0);
    EXPECT_EQ(StockLedger::getAvailableStock(pen_.itemId, c_.company.companyId), Decimal::parseOrThrow("100"));
    // ... and so is what the editor shows.
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Asha Traders");
    EXPECT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(amount(editor, "Total Amount"), total);
    EXPECT_TRUE(editor->postButton()->isEnabled());
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    // A double click, and the shortcut pressed while it runs, post once.
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    QTest::mouseDClick(editor->postButton(), Qt::LeftButton);  // the second press arrives as a double click
    QTest::mouseRelease(editor->postButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->postButton()->isEnabled()) << "the button is off while the posting runs";
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InvoiceScreen*>(window()->contentScreen()) != nullptr; }));
    ASSERT_TRUE(waitForWorkers());
    const Json stored = storedInvoice(draft.docId);
    EXPECT_EQ(stored.at("status"), "POSTED");
    EXPECT_EQ(count("transactions WHERE invoice_ref_no = ? AND company_id = ? AND transaction_type = 'SALE'",
                    Json::array({stored.value("doc_number", ""), c_.company.companyId})),
              1);
    EXPECT_EQ(StockLedger::getAvailableStock(pen_.itemId, c_.company.companyId), Decimal::parseOrThrow("97"));
}

TEST_F(InvoiceEditorWidgetTest, BadEntryIsRefusedNextToItsFieldAndNeverStored) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    pickFromSheet<PartySearchSheet>(QStringLiteral("asha"), [] { pressHere(Qt::Key_Space); });
    pickFromSheet<ItemSearchSheet>(QStringLiteral("note"), [] { pressHere(Qt::Key_F3); });
    ItemEntryRow* row = editor->itemRow();
    // At a laptop's size, a message coming under a cell moves none of the row's cells.
    window()->resize(1366, 768);
    QApplication::processEvents();
    const auto cellBoxes = [row] {
        std::vector<QRect> boxes;
        for (QWidget* cell : std::initializer_list<QWidget*>{row->itemButton(), row->qty(), row->unit(),
                                                             row->discount(), row->rate(), row->addButton()})
            boxes.emplace_back(cell->mapTo(row, QPoint(0, 0)), cell->size());
        return boxes;
    };
    const std::vector<QRect> calm = cellBoxes();

    struct Case {
        QLineEdit* field;
        QString text;
        const char* errorLabel;
        QString message;
    };
    const QString qtyMessage = QStringLiteral("Qty should be > 0");
    const QString rateMessage = QStringLiteral("Rate must be > 0");
    const QString discountMessage = QStringLiteral("Please enter a valid number");
    for (const Case& c : std::vector<Case>{{row->qty(), QStringLiteral("0"), "qtyError", qtyMessage},
                                           {row->qty(), QString(), "qtyError", qtyMessage},
                                           {row->qty(), QStringLiteral("."), "qtyError", qtyMessage},
                                           {row->qty(), QStringLiteral("abc"), "qtyError", qtyMessage},
                                           {row->qty(), QStringLiteral("-1a.5x"), "qtyError", qtyMessage},
                                           {row->qty(), QStringLiteral("1e3"), "qtyError", qtyMessage},
                                           {row->rate(), QString(), "rateError", rateMessage},
                                           {row->rate(), QStringLiteral("0"), "rateError", rateMessage},
                                           {row->rate(), QStringLiteral("-45"), "rateError", rateMessage},
                                           {row->rate(), QStringLiteral("4x"), "rateError", rateMessage},
                                           {row->discount(), QStringLiteral("ten"), "discountError", discountMessage},
                                           {row->discount(), QStringLiteral("-5"), "discountError", discountMessage},
                                           {row->discount(), QStringLiteral("5000"), "discountError",
                                            QStringLiteral("Discount cannot be more than the amount")}}) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " '" + c.text.toStdString() + "'");
        retype(row->qty(), QStringLiteral("2"));
        retype(row->discount(), QStringLiteral("0"));
        retype(row->rate(), QStringLiteral("45.50"));
        retype(c.field, c.text);
        QTest::keyClick(c.field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
        auto* error = row->findChild<QLabel*>(QString::fromLatin1(c.errorLabel));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text().toStdString(), c.message.toStdString());
        EXPECT_TRUE(error->isVisible());
        // Under its own field.
        const QRect fieldBox(c.field->mapTo(row, QPoint(0, 0)), c.field->size());
        const QRect errorBox(error->mapTo(row, QPoint(0, 0)), error->size());
        EXPECT_GE(errorBox.top(), fieldBox.bottom());
        EXPECT_LT(std::abs(errorBox.left() - fieldBox.left()), 4);
        EXPECT_TRUE(cellBoxes() == calm) << "the row's cells stay where they were";
        EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the message reads whole";
        EXPECT_EQ(editor->lines()->count(), 0);
        EXPECT_EQ(row->itemButton()->toolTip().toStdString(), "Notebook") << "the row keeps its entry";
    }
    screenshot(window(), QStringLiteral("InvoiceEditor-bad-entry"));

    // Nothing was stored: a save with no line is refused before it writes.
    QTest::keyClick(row->qty(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SnackBar::current(editor).toStdString(), "Invoice must contain at least one item");
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(count("invoice WHERE company_id = ?", Json::array({c_.company.companyId})), 0);

    // A letter or a third decimal never gets into the amount received.
    retype(editor->received(), QStringLiteral("12a.505"));
    EXPECT_EQ(editor->received()->text().toStdString(), "12.50");

    // Put right, the entry goes in and the messages go.
    retype(row->qty(), QStringLiteral("2"));
    retype(row->discount(), QStringLiteral("0"));
    retype(row->rate(), QStringLiteral("45.50"));
    QTest::keyClick(row->rate(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy() && editor->lines()->count() == 1; }));
    for (const char* name : {"qtyError", "unitError", "rateError", "discountError"})
        EXPECT_TRUE(row->findChild<QLabel*>(QString::fromLatin1(name))->text().isEmpty()) << name;
}

TEST_F(InvoiceEditorWidgetTest, StockAndCreditQuestionsDecideWhatIsKept) {
    // Forty notebooks in stock, reordered at 38.
    AppDatabase::shared().execute("UPDATE item SET min_stock = '38' WHERE item_id = ?", Json::array({notebook_.itemId}));
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    pickFromSheet<PartySearchSheet>(QStringLiteral("surat"), [] { pressHere(Qt::Key_Space); });
    pickFromSheet<ItemSearchSheet>(QStringLiteral("note"), [] { pressHere(Qt::Key_F3); });
    ItemEntryRow* row = editor->itemRow();

    // More than the stock is refused outright.
    typeHere(QStringLiteral("41"));
    pressHere(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    EXPECT_EQ(SnackBar::current(editor).toStdString(), "Insufficient stock");
    EXPECT_EQ(editor->lines()->count(), 0);

    // Below the reorder level the shopkeeper is asked: no keeps the row as typed, yes adds the line.
    retype(row->qty(), QStringLiteral("3"));
    answerNextDialog(QStringLiteral("No"));
    pressHere(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Warning! Stock reaches minimum threshold")));
    EXPECT_TRUE(lastDialogText_.contains(
        QStringLiteral("Only 40 available; this will reduce below min threshold of 38 after sale")));
    EXPECT_EQ(editor->lines()->count(), 0);
    EXPECT_EQ(row->itemButton()->toolTip().toStdString(), "Notebook");
    EXPECT_EQ(row->qty()->text().toStdString(), "3");
    answerNextDialog(QStringLiteral("Yes"));
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy() && editor->lines()->count() == 1; }));

    // Declining the credit-limit question saves nothing and leaves the editor as it was.
    answerNextDialog(QStringLiteral("No"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy() && waitForWorkers(); }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Credit Limit Exceeded")));
    EXPECT_EQ(window()->contentScreen(), editor);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(count("invoice WHERE company_id = ?", Json::array({c_.company.companyId})), 0);
}

TEST_F(InvoiceEditorWidgetTest, CashSaleIsNumberedWhenSavedAndPostedUnderThatNumber) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    pickFromSheet<PartySearchSheet>(QStringLiteral("cash cust"), [] { pressHere(Qt::Key_Space); });
    // Paid in full at the counter: the box is ticked and locked, the amount follows the total.
    EXPECT_TRUE(editor->fullyPaid()->isChecked());
    EXPECT_FALSE(editor->fullyPaid()->isEnabled());
    EXPECT_FALSE(editor->received()->isEnabled());
    enterItem(editor, QStringLiteral("pen"), QStringLiteral("5"), QString(), QString());  // 10.00 + 1.80 GST
    EXPECT_EQ(editor->received()->text().toStdString(), "11.80");
    QTest::mouseClick(editor->totals()->roundOffLink(), Qt::LeftButton);
    EXPECT_EQ(editor->received()->text().toStdString(), "12.00");
    // The walk-in buyer's name is typed in place of the cash party's.
    QLineEdit* name = editor->billing()->cell(PartyBinding::Field::Name);
    ASSERT_TRUE(name->isVisible());
    retype(name, QStringLiteral("Ravi Kumar"));

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != editor && shownEditor() != nullptr; }));
    editor = shownEditor();
    const std::string docId = editor->state().invoice()->docId;
    const Json saved = storedInvoice(docId);
    const std::string number = saved.value("doc_number", "");
    ASSERT_FALSE(number.empty()) << "a cash sale is numbered when it is saved";
    EXPECT_EQ(saved.at("party_name"), "Ravi Kumar");
    EXPECT_EQ(saved.at("payment_paise"), 1200);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("documentNumber"))->text().toStdString(),
              "INVOICE NO: #" + number);
    EXPECT_TRUE(editor->findChild<QToolButton*>(QStringLiteral("previewButton"))->isVisible());
    EXPECT_EQ(editor->billing()->cell(PartyBinding::Field::Name)->text().toStdString(), "Ravi Kumar");
    screenshot(window(), QStringLiteral("InvoiceEditor-cash-sale"));

    // The number the save took is the one posted.
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InvoiceScreen*>(window()->contentScreen()) != nullptr; }));
    const Json posted = storedInvoice(docId);
    EXPECT_EQ(posted.at("status"), "POSTED");
    EXPECT_EQ(posted.value("doc_number", ""), number);
    EXPECT_EQ(count("transactions WHERE invoice_ref_no = ? AND company_id = ?",
                    Json::array({number, c_.company.companyId})),
              2)
        << "the sale and the cash received";
}

// The editor on 20 March 2026, when 2025-26 and, open ahead of it, 2026-27 are both open.
class InvoiceYearWidgetTest : public InvoiceEditorWidgetTest {
protected:
    RunningClock clock_{LocalTime::at(2026, 3, 20, 11, 0)};
};

// A cash sale numbered at its save and then moved out of the year of its number is refused, by a
// save as by a posting, under the date field, which takes the focus; nothing is stored.
TEST_F(InvoiceYearWidgetTest, ASavedCashSaleRedatedOutOfItsNumbersYearIsRefusedUnderTheDate) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    pickFromSheet<PartySearchSheet>(QStringLiteral("cash cust"), [] { pressHere(Qt::Key_Space); });
    enterItem(editor, QStringLiteral("pen"), QStringLiteral("5"), QString(), QString());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != editor && shownEditor() != nullptr; }));
    editor = shownEditor();
    const std::string docId = editor->state().invoice()->docId;
    const Json saved = storedInvoice(docId);
    ASSERT_FALSE(saved.value("doc_number", "").empty());
    auto* date = editor->findChild<QDateEdit*>(QStringLiteral("docDate"));
    auto* error = editor->findChild<QLabel*>(QStringLiteral("docDateError"));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(error, nullptr);

    for (const auto& [action, button] : {std::pair{"save", editor->saveButton()}, std::pair{"post", editor->postButton()}}) {
        SCOPED_TRACE(action);
        date->setDate(QDate(2026, 4, 6));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !editor->isBusy() && waitForWorkers(); }));
        ASSERT_EQ(shownEditor(), editor) << "the editor stays";
        EXPECT_EQ(error->text().toStdString(),
                  "A saved document keeps the financial year of its number: choose a date from 2025-04-01 to 2026-03-31");
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(editor->window()->focusWidget(), date) << "the field takes the focus";
        EXPECT_EQ(storedInvoice(docId), saved);
        date->setDate(QDate(2026, 3, 28));
        EXPECT_EQ(error->text(), QString()) << "the refusal goes once another date is picked";
    }
}

TEST_F(InvoiceEditorWidgetTest, ShippingToAnotherStateTaxesAsIgstUntilTheBoxIsCleared) {
    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    pickFromSheet<PartySearchSheet>(QStringLiteral("asha"), [] { pressHere(Qt::Key_Space); });
    enterItem(editor, QStringLiteral("pen"), QStringLiteral("5"), QString(), QString());  // 10.00, GST 0.90 + 0.90
    EXPECT_EQ(totalsRows(editor), (QStringList{"Taxable Amount", "CGST", "SGST", "Total Amount"}));

    // Ticked, the shipping block shows where the goods go until another party is picked there.
    QTest::mouseClick(editor->shipToDifferent(), Qt::LeftButton, {}, QPoint(8, editor->shipToDifferent()->height() / 2));
    ASSERT_TRUE(editor->shipping()->isVisible());
    EXPECT_EQ(editor->shipping()->partyButton()->toolTip().toStdString(), "Asha Traders");
    pickFromSheet<PartySearchSheet>(QStringLiteral("surat"), [editor] {
        QTest::mouseClick(editor->shipping()->partyButton(), Qt::LeftButton);
    });
    EXPECT_EQ(editor->shipping()->partyButton()->toolTip().toStdString(), "Surat Mills");
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Asha Traders");
    EXPECT_TRUE(editor->interState()->isChecked()) << "goods going to Gujarat";
    EXPECT_EQ(totalsRows(editor), (QStringList{"Taxable Amount", "IGST", "Total Amount"}));
    EXPECT_EQ(amount(editor, "IGST"), money(180));

    // Cleared, the goods go to the billing party again and so does the tax.
    QTest::mouseClick(editor->shipToDifferent(), Qt::LeftButton, {}, QPoint(8, editor->shipToDifferent()->height() / 2));
    EXPECT_FALSE(editor->shipping()->isVisible());
    EXPECT_FALSE(editor->interState()->isChecked());
    EXPECT_EQ(totalsRows(editor), (QStringList{"Taxable Amount", "CGST", "SGST", "Total Amount"}));
    EXPECT_EQ(amount(editor, "Total Amount"), money(1180));

    // The bin takes the line away and the totals with it.
    QTest::mouseClick(editor->lines()->card(0)->findChild<QToolButton*>(QStringLiteral("removeLine")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([editor] { return editor->lines()->count() == 0; }));
    EXPECT_EQ(amount(editor, "Total Amount"), money(0));
    EXPECT_FALSE(editor->totals()->findChild<QLabel*>(QStringLiteral("amountInWords"))->isVisible());
}

TEST_F(InvoiceEditorWidgetTest, TypingAnOrderNumberFillsTheInvoiceFromThatOrder) {
    // Asha Traders' sale order SO-7 for four notebooks.
    Order fields;
    fields.orderEntryId = Uuid::randomV4();
    fields.companyId = c_.company.companyId;
    fields.partyId = asha_.partyId;
    fields.partyName = asha_.partyName;
    fields.partyMobile = asha_.mobile;
    fields.partyGstin = asha_.gstin;
    fields.partyState = std::string("Maharashtra");
    fields.partyPincode = std::string("400001");
    fields.shipPartyId = asha_.partyId;
    fields.shipPartyName = asha_.partyName;
    fields.shipPartyMobile = asha_.mobile;
    fields.shipPartyState = std::string("Maharashtra");
    fields.shipPartyPincode = std::string("400001");
    fields.orderNum = "SO-7";
    fields.orderType = "SALE_ORDER";
    fields.orderDate = Clock::now();
    fields.dueDate = fields.orderDate;
    fields.status = "ORDERED";
    fields.deviceId = "DESKTOP-TEST";
    const Order order = Order::create(fields);
    LineEntry::Entry entry;
    entry.quantity = Decimal::parseOrThrow("4");
    entry.unit = "Piece";
    entry.ratePaise = 4550;
    const std::vector<LineItem> lines = LineEntry::makeLines(notebook_, entry, c_.company.companyId, false, false);
    AppDatabase::shared().inTransaction([&](Txn& txn) {
        OrderRepo::addOrder(txn, order);
        DocumentLines::insertLineItems(txn, order.orderEntryId, order.orderType, lines);
    });

    AddInvoicePanel* editor = openNewInvoice();
    ASSERT_NE(editor, nullptr);
    // Every keystroke looks the text up; only the answer for what the field holds counts.
    QTest::mouseClick(editor->reference(), Qt::LeftButton);
    typeHere(QStringLiteral("so-7"));
    ASSERT_TRUE(waitUntil([editor] { return waitForWorkers() && editor->lines()->count() == 1; }));
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Asha Traders");
    QWidget* card = editor->lines()->card(0);
    EXPECT_EQ(figure(card, QStringLiteral("Qty")), "4");
    EXPECT_EQ(figure(card, QStringLiteral("Rate")), money(4550));
    // 182.00 and 12 % GST.
    EXPECT_EQ(amount(editor, "Total Amount"), money(20384));

    // A number of no order leaves what the order brought.
    typeHere(QStringLiteral("1"));
    ASSERT_TRUE(waitForWorkers());  // the lookup's answer is in once its worker is counted done
    EXPECT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Asha Traders");

    // Saved so, the draft cannot be posted against an order that is not there.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != editor && shownEditor() != nullptr; }));
    editor = shownEditor();
    EXPECT_EQ(editor->reference()->text().toStdString(), "so-71");
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy() && waitForWorkers(); }));
    EXPECT_EQ(SnackBar::current(editor).toStdString(), "No order found for reference so-71");
    EXPECT_EQ(window()->contentScreen(), editor);

    // Put right, it posts and the order is invoiced.
    QTest::mouseClick(editor->reference(), Qt::LeftButton);
    QTest::keyClick(editor->reference(), Qt::Key_End);
    QTest::keyClick(editor->reference(), Qt::Key_Backspace);
    ASSERT_TRUE(waitForWorkers());
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InvoiceScreen*>(window()->contentScreen()) != nullptr; }));
    EXPECT_EQ(OrderRepo::getOrderByNumber("SO-7", c_.company.companyId, Clock::now())->status, "INVOICED");
}

TEST_F(InvoiceEditorWidgetTest, PurchaseFromASupplierChecksNoStockAndAddsToIt) {
    addParty("Kiran Supplies", "9810000003", "27AAACK1234F1Z0", "Maharashtra", std::nullopt, "Supplier");
    QTest::mouseClick(openList(QStringLiteral("PURCHASE"))->pane()->addButton(), Qt::LeftButton);
    AddInvoicePanel* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("titleText"))->text().toStdString(), "Create Purchase");
    EXPECT_EQ(editor->fullyPaid()->text().toStdString(), "Marked as Fully Paid");

    // The party sheet of a purchase lists suppliers only.
    int rows = -1;
    whenModalShows([&](QDialog* dialog) {
        auto* sheet = dialog->findChild<PartySearchSheet*>();
        if (sheet == nullptr) return dialog->reject();
        EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching(); }));
        rows = sheet->list()->topLevelItemCount();
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    });
    pressHere(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(editor->billing()->partyButton()->toolTip().toStdString(), "Kiran Supplies");

    // Five hundred pens, more than are in stock, at the 2.00 the pen sells for: no stock check, no question.
    enterItem(editor, QStringLiteral("pen"), QStringLiteral("500"), QString(), QString());
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(figure(editor->lines()->card(0), QStringLiteral("Unit")), "Box");
    EXPECT_EQ(figure(editor->lines()->card(0), QStringLiteral("Qty")), "50");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != editor && shownEditor() != nullptr; }));
    editor = shownEditor();
    EXPECT_EQ(SnackBar::current(editor).toStdString(), "Purchase successfully saved");
    QTest::mouseClick(editor->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InvoiceScreen*>(window()->contentScreen()) != nullptr; }));
    EXPECT_EQ(StockLedger::getAvailableStock(pen_.itemId, c_.company.companyId), Decimal::parseOrThrow("600"));
}

}  // namespace
}  // namespace qv::test
