// Every document editor filled at the counter without the mouse: Ctrl+N in its list, the party
// and the item picked by typing, Enter for the line, Ctrl+S to save, and Tab to whatever a mouse
// would otherwise be needed for.
#include "BillingMasters.h"
#include "DesktopActivation.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"
#include "app/challans/ChallanScreen.h"
#include "app/documents/DocumentEditorFrame.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/DocumentListScreen.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/PickBox.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/orders/OrderScreen.h"
#include "app/quotations/QuotationScreen.h"
#include "app/search/BottomSheet.h"
#include "app/search/SearchSheet.h"
#include "app/shell/Sidebar.h"
#include "db/masters/CompanyRepo.h"
#include "services/invoices/InvoiceEditor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <functional>

namespace qv::test {
namespace {

// Keys that reach an open pick sheet, with their modifiers, in order.
class SheetKeys : public QObject {
public:
    SheetKeys() { QApplication::instance()->installEventFilter(this); }
    ~SheetKeys() override { QApplication::instance()->removeEventFilter(this); }
    QList<QKeyCombination> keys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool modifierOnly = key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift || key->key() == Qt::Key_Alt;
        // Once, where it is typed: not again as it goes up to the field's parents.
        if (qobject_cast<BottomSheet*>(widget->window()) != nullptr && widget == widget->window()->focusWidget() &&
            !modifierOnly) {
            keys << key->keyCombination();
        }
        return false;
    }
};

class KeyboardEntryWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("counter", "9100000088");
        c_.company.gstin = "27AAAAA0000A1Z2";
        c_.company.companyState = "Maharashtra";
        CompanyRepo::updateCompany(c_.company);
        asha_ = BillingMasters::addParty(c_, {"Asha Traders", "9810000001", "27ABCDE1234F1Z0", "Maharashtra",
                                              100000000, "Customer"});
        pen_ = BillingMasters::addItem(c_, {"Ball Pen", "PEN", 200, "100"});
        MenuBarLayout* main = window({1366, 768});
        new DesktopActivation(main);
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // The list in the window once its first page is read.
    DocumentListScreen* openList(DocumentListScreen* list) {
        open(list);
        EXPECT_TRUE(waitUntil([list] { return !list->pane()->loading() && waitForWorkers(); }));
        return list;
    }

    // The editor the window shows once opening it has read what it needs.
    DocumentEditorFrame* shownEditor() {
        DocumentEditorFrame* editor = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            editor = qobject_cast<DocumentEditorFrame*>(window()->contentScreen());
            return editor != nullptr && waitForWorkers() && editor->saveButton() != nullptr;
        }));
        return editor;
    }

    DocumentListScreen* shownList() {
        DocumentListScreen* list = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            list = qobject_cast<DocumentListScreen*>(window()->contentScreen());
            return list != nullptr && !list->pane()->loading() && waitForWorkers();
        }));
        return list;
    }

    static QWidget* focus() { return QApplication::focusWidget(); }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focus();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QTest::keyClick(target, key, modifiers);
    }

    static void type(const QString& text) {
        QWidget* target = focus();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QTest::keyClicks(target, text);
    }

    // The first letter typed on a pick cell opens its list searching for it; the rest narrows it
    // and Enter picks the first row.
    static void typeAheadPick(const QString& text) {
        bool picked = false;
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<SearchSheet*>();
            if (sheet == nullptr) return dialog->reject();
            QTest::keyClicks(sheet->searchField(), text.mid(1));
            EXPECT_TRUE(waitUntil(
                [sheet] { return !sheet->state().searching() && sheet->list()->topLevelItemCount() > 0; }));
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
            picked = true;
        });
        type(text.left(1));
        EXPECT_TRUE(picked) << "typing on the cell opened its list: " << text.toStdString();
        EXPECT_TRUE(waitUntil([] { return focus() != nullptr; }, 2000));
    }

    // Presses Tab until `target` (or a widget inside it) has the focus; false when a whole round
    // of the window's fields passes without reaching it.
    static bool tabTo(QWidget* target) {
        for (int i = 0; i < 80; ++i) {
            QWidget* now = focus();
            if (now != nullptr && (now == target || target->isAncestorOf(now))) return true;
            if (now == nullptr) return false;
            QTest::keyClick(now, Qt::Key_Tab);
        }
        return false;
    }

    static std::int64_t rows(const std::string& table) {
        return AppDatabase::shared().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }


    // The editors that pick items from the keys, each opened from its list.
    struct Editor {
        const char* name;
        std::function<DocumentListScreen*()> makeList;
        const char* table;
        // The party cell a new document starts on (a challan's one party is its consignee).
        std::function<PartyBlock*(DocumentEditorFrame*)> partyBlock;
    };
    std::vector<Editor> editors() {
        const auto billing = [](DocumentEditorFrame* e) { return e->billing(); };
        return {
            {"sale invoice", [this] { return new InvoiceScreen(c_.company, QStringLiteral("SALE")); }, "invoice",
             billing},
            {"sale order", [this] { return new OrderScreen(c_.company, QStringLiteral("SALE_ORDER")); }, "order_entry",
             billing},
            {"delivery challan", [this] { return new ChallanScreen(c_.company); }, "challan",
             [](DocumentEditorFrame* e) { return e->shipping(); }},
            {"quotation", [this] { return new QuotationScreen(c_.company, QStringLiteral("QUOTATION")); },
             "quo_proforma", billing},
        };
    }

    // Ctrl+N in the editor's list, then its party picked from the keys; the editor, its item
    // button holding the focus.
    DocumentEditorFrame* newDocumentFor(const Editor& e) {
        DocumentListScreen* list = openList(e.makeList());
        QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
        DocumentEditorFrame* editor = shownEditor();
        if (editor == nullptr) return nullptr;
        EXPECT_EQ(focus(), e.partyBlock(editor)->partyButton()) << "a new document starts at its party";
        typeAheadPick(QStringLiteral("Asha"));
        EXPECT_EQ(e.partyBlock(editor)->partyButton()->toolTip(), QStringLiteral("Asha Traders"));
        EXPECT_EQ(focus(), editor->itemRow()->itemButton()) << "the item is next after the party";
        return editor;
    }

    static QString lineQty(DocumentEditorFrame* editor, int line) {
        return editor->lines()->card(line)->findChild<QLabel*>(QStringLiteral("Qty"))->text().section('\n', 1).trimmed();
    }

    SignedUpCompany c_;
    Party asha_;
    Item pen_;
};

TEST_F(KeyboardEntryWidgetTest, EachEditorIsFilledAndSavedFromTheKeys) {
    for (const Editor& c : editors()) {
        SCOPED_TRACE(c.name);
        const std::int64_t before = rows(c.table);
        DocumentEditorFrame* editor = newDocumentFor(c);
        ASSERT_NE(editor, nullptr) << "Ctrl+N opens a new document";
        ASSERT_EQ(focus(), editor->itemRow()->itemButton());
        typeAheadPick(QStringLiteral("Ball"));
        ASSERT_EQ(focus(), editor->itemRow()->qty()) << "the quantity is next after the item";
        type(QStringLiteral("3"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitForWorkers());
        ASSERT_EQ(editor->lines()->count(), 1) << "Enter adds the line";
        EXPECT_EQ(focus(), editor->itemRow()->itemButton()) << "ready for the next item";
        screenshot(window(), QStringLiteral("KeyboardEntry-") + QString::fromLatin1(c.name).replace(' ', '-'));

        // An invoice stays open as its stored draft; the others go back to their list.
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return rows(c.table) == before + 1 && waitForWorkers(); })) << "Ctrl+S saves";
    }
}

// The quantity a picked item fills in is replaced by what is typed, whether the field is then
// clicked or reached by Tab; a quantity that is no figure is refused with its message under the
// field, and no line goes in. Every editor has the one entry row.
TEST_F(KeyboardEntryWidgetTest, TheQuantityFilledInIsReplacedByWhatIsTypedAndOneThatIsNoFigureIsRefused) {
    for (const Editor& c : editors()) {
        SCOPED_TRACE(c.name);
        const std::int64_t before = rows(c.table);
        DocumentEditorFrame* editor = newDocumentFor(c);
        ASSERT_NE(editor, nullptr);
        QLineEdit* qty = editor->itemRow()->qty();
        auto* message = editor->itemRow()->findChild<QLabel*>(QStringLiteral("qtyError"));
        ASSERT_NE(message, nullptr);

        // Picked: the quantity holds the focus and its 1; a click into it, then 5.
        typeAheadPick(QStringLiteral("Ball"));
        ASSERT_EQ(focus(), qty);
        ASSERT_EQ(qty->text(), QStringLiteral("1"));
        QTest::mouseClick(qty, Qt::LeftButton, Qt::NoModifier, QPoint(qty->width() - 10, qty->height() / 2));
        type(QStringLiteral("5"));
        EXPECT_EQ(qty->text(), QStringLiteral("5")) << "the click kept the 1 selected";
        press(Qt::Key_Return);
        ASSERT_TRUE(waitForWorkers());
        ASSERT_EQ(editor->lines()->count(), 1);
        EXPECT_EQ(lineQty(editor, 0), QStringLiteral("5"));

        // Letters: refused with the message, and no line goes in.
        typeAheadPick(QStringLiteral("Ball"));
        type(QStringLiteral("abc"));
        EXPECT_EQ(qty->text(), QStringLiteral("abc")) << "what is typed stays to be seen and mended";
        press(Qt::Key_Return);
        ASSERT_TRUE(waitForWorkers());
        EXPECT_EQ(message->text(), QStringLiteral("Qty should be > 0"));
        EXPECT_EQ(focus(), qty) << "the field that was refused takes the focus";
        ASSERT_EQ(editor->lines()->count(), 1);
        EXPECT_EQ(lineQty(editor, 0), QStringLiteral("5"));
        screenshot(window(), QStringLiteral("KeyboardEntry-qty-refused-") + QString::fromLatin1(c.name).replace(' ', '-'));

        // Away by Tab and back by Shift+Tab: what is typed replaces what the field holds.
        press(Qt::Key_Tab);
        ASSERT_NE(focus(), qty);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focus(), qty);
        type(QStringLiteral("4"));
        EXPECT_EQ(qty->text(), QStringLiteral("4"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitForWorkers());
        EXPECT_EQ(message->text(), QString());
        ASSERT_EQ(editor->lines()->count(), 1) << "the same item and unit make one line";
        EXPECT_EQ(lineQty(editor, 0), QStringLiteral("9"));

        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return rows(c.table) == before + 1 && waitForWorkers(); })) << "Ctrl+S saves";
    }
}

// Keys typed faster than a pick list opens (a quick typist, a barcode scanner) all reach its search
// field, in order. The desktop sends each key to the window that has the focus when it is typed, so
// until the list has the focus the keys after the first go to the editor's window: here every key
// is queued for that window at once, before the first opens the list.
TEST_F(KeyboardEntryWidgetTest, KeysTypedWhileAPickListOpensAllReachItsSearchInOrder) {
    BillingMasters::addParty(c_, {"Shree Stores", "9810000002", "", "Maharashtra", 100000000, "Customer"});
    BillingMasters::addItem(c_, {"Scanned Cable", "6YXG388WP32897S", 500, "10"});
    struct Case {
        const char* name;
        QString typed;
        std::function<QWidget*(DocumentEditorFrame*)> cell;
        QString found;
    };
    const Case cases[] = {
        {"a party typed quickly", QStringLiteral("Shree"),
         [](DocumentEditorFrame* e) { return e->billing()->partyButton(); }, QStringLiteral("Shree Stores")},
        {"an item code at a scanner's speed", QStringLiteral("6YXG388WP32897S"),
         [](DocumentEditorFrame* e) { return e->itemRow()->itemButton(); }, QStringLiteral("Scanned Cable")},
    };
    DocumentListScreen* list = openList(new InvoiceScreen(c_.company, QStringLiteral("SALE")));
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    DocumentEditorFrame* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    QWindow* typedInto = window()->windowHandle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window(); }));
        c.cell(editor)->setFocus();
        QString searched;
        QStringList rows;
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<SearchSheet*>();
            if (sheet == nullptr) return dialog->reject();
            // Every key queued has been handled once the field is as long as what was typed.
            waitUntil([&] { return sheet->searchField()->text().size() >= c.typed.size(); }, 2000);
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching() && waitForWorkers(); }));
            searched = sheet->searchField()->text();
            for (int i = 0; i < sheet->list()->topLevelItemCount(); ++i) rows << sheet->list()->topLevelItem(i)->text(0);
            screenshot(dialog, QStringLiteral("KeyboardEntry-typed-ahead-") + sheet->objectName());
            QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
        });
        for (const QChar key : c.typed) {
            QMetaObject::invokeMethod(
                qApp, [typedInto, key] { QTest::keyClick(typedInto, key.toLatin1()); }, Qt::QueuedConnection);
        }
        ASSERT_TRUE(waitUntil([&] { return !searched.isEmpty(); }));
        EXPECT_EQ(searched, c.typed) << "every key, in order";
        EXPECT_EQ(rows, QStringList{c.found});
    }

    // The window's own shortcut keys, typed at a scanner's speed while the desktop still sends the
    // keys to the window under the open list, are keys of the list too: a new document, the menu's
    // search, folding the menu and the menu's screens all stay as they were.
    auto* sidebar = window()->findChild<Sidebar*>();
    ASSERT_NE(sidebar, nullptr);
    const QString menuLabel = window()->selectedMenuLabel();
    const QList<QKeyCombination> typed{Qt::Key_S, Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_F, Qt::CTRL | Qt::Key_B,
                                       Qt::CTRL | Qt::Key_4, Qt::CTRL | Qt::Key_1, Qt::Key_C};
    SheetKeys seen;
    QString searched;
    QList<QKeyCombination> sheetKeys;
    whenModalShows([&](QDialog* dialog) {
        auto* sheet = dialog->findChild<SearchSheet*>();
        if (sheet == nullptr) return dialog->reject();
        window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
        for (const QKeyCombination key : typed) QTest::keyClick(typedInto, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(waitForWorkers());
        searched = sheet->searchField()->text();
        sheetKeys = seen.keys;
        QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    });
    ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window(); }));
    editor->pickItem();
    ASSERT_FALSE(sheetKeys.isEmpty()) << "no list opened";
    EXPECT_EQ(searched, QStringLiteral("sc"));
    EXPECT_EQ(sheetKeys, typed) << "every key reaches the list";
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(window()->contentScreen(), editor) << "no new document and no other screen";
    EXPECT_EQ(window()->selectedMenuLabel(), menuLabel);
    EXPECT_FALSE(sidebar->isCollapsed());
    EXPECT_NE(window()->focusWidget(), sidebar->searchBox());
}

// A return starts at its reference: the invoice's number brings its party and lines, Tab reaches a
// line's edit button, Space takes the line back into the entry row and Enter puts it back changed.
TEST_F(KeyboardEntryWidgetTest, AReturnIsEnteredAgainstItsInvoiceFromTheKeys) {
    InvoiceEditor sale(c_.company, std::nullopt, "SALE", false, ScreenMode::create);
    sale.load();
    sale.core().bindBillParty(asha_);
    sale.core().pickItem(pen_);
    sale.core().row.qty = "5";
    ASSERT_TRUE(sale.addOrUpdateItem({}).done);
    const EditorOutcome saved = sale.saveInvoice({});
    ASSERT_TRUE(saved.done) << saved.error;
    InvoiceEditor stored(c_.company, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
    stored.load();
    ASSERT_TRUE(stored.markAsPosted("DRAFT", {}).done);
    const std::string number = AppDatabase::shared()
                                   .queryOne("SELECT doc_number FROM invoice WHERE doc_id = ?",
                                             Json::array({saved.savedInvoice->docId}))
                                   ->at("doc_number");

    DocumentListScreen* list = openList(new CreditDebitNoteScreen(c_.company, QStringLiteral("CREDIT_NOTE")));
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    DocumentEditorFrame* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(focus(), editor->reference());
    type(QString::fromStdString(number));
    ASSERT_TRUE(waitForWorkers());
    QApplication::processEvents();
    EXPECT_EQ(editor->billing()->partyButton()->toolTip(), QStringLiteral("Asha Traders"));
    ASSERT_EQ(editor->lines()->count(), 1);

    auto* edit = editor->lines()->card(0)->findChild<QToolButton*>(QStringLiteral("editLine"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(tabTo(edit)) << "Tab reaches the line's edit button";
    press(Qt::Key_Space);
    ASSERT_EQ(focus(), editor->itemRow()->qty()) << "the line is back in the entry row";
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("2"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForWorkers());
    ASSERT_EQ(editor->lines()->count(), 1);
    EXPECT_EQ(lineQty(editor, 0), QStringLiteral("2"));
    screenshot(window(), QStringLiteral("KeyboardEntry-credit-note"));

    const std::int64_t before = rows("credit_debit_note");
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(shownList(), nullptr) << "Ctrl+S saves and goes back to the list";
    EXPECT_EQ(rows("credit_debit_note"), before + 1);
}

}  // namespace
}  // namespace qv::test
