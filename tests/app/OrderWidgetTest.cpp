// The order list and editor driven as a shopkeeper drives them against the stand-in server: an
// order taken with an advance, changed, turned into an invoice; another cancelled with its advance
// handed back.
#include "BillingMasters.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/common/SnackBar.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/orders/AddOrderPanel.h"
#include "app/preview/PdfPreviewDialog.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "app/orders/OrderScreen.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "app/shell/MenuBarLayout.h"
#include "db/documents/InvoiceRepo.h"
#include "db/stock/StockLedger.h"
#include "services/orders/OrderEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Walks the order screens with mouse clicks, typed text and menu entries, and checks outcomes both
// on the widgets and in the database rows behind them. SetUp gives each test a company with two
// parties and one item. From the list that openList shows, a click or menu entry swaps the
// window's content, so shownEditor and shownList fetch the screen again after a step and wait for
// its loading to end. A handler that answers a dialog has to be in place before the click or
// trigger that opens it.
class OrderWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("ravi", "9100000071");
        asha_ = BillingMasters::addParty(c_, {"Asha Traders", "9810000011", "", "Maharashtra", 100000000});
        kiran_ = BillingMasters::addParty(c_, {"Kiran Stores", "9810000012", "", "Maharashtra", 100000000});
        // The tests count on two of these figures: 100 pens in stock, of which 85 remain once 15
        // are invoiced, and a box of 10, which splits a quantity of 12 into one box and 2 loose
        // pens.
        pen_ = BillingMasters::addItem(c_, {"Ball Pen", "PEN", 1000, "100", 1800, std::string("AMOUNT"), std::string("Box"), 10});
    }

    OrderScreen* openList(QSize size = {1100, 720}) {
        window(size);
        auto* screen = open(new OrderScreen(c_.company, QStringLiteral("SALE_ORDER")));
        // A wait that fails is reported with EXPECT, as ASSERT would not compile in a function
        // that returns a value.
        EXPECT_TRUE(waitUntil([screen] { return !screen->pane()->loading() && waitForWorkers(); }));
        return screen;
    }

    // Yields null when the window shows some other screen, so a caller asserts the pointer before
    // reading any field.
    AddOrderPanel* shownEditor() {
        auto* editor = qobject_cast<AddOrderPanel*>(window()->contentScreen());
        if (editor != nullptr) {
            EXPECT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
        }
        return editor;
    }

    OrderScreen* shownList() {
        // A save, conversion or cancellation may still be running, and the content screen asked
        // for too early could be the one about to be left.
        EXPECT_TRUE(waitForWorkers());
        auto* list = qobject_cast<OrderScreen*>(window()->contentScreen());
        if (list != nullptr) {
            EXPECT_TRUE(waitUntil([list] { return !list->pane()->loading() && waitForWorkers(); }));
        }
        return list;
    }

    void enterPens(AddOrderPanel* editor, const QString& qty) {
        EXPECT_TRUE(pickFirstFromSheet<ItemSearchSheet>(QStringLiteral("pen"), [editor] { editor->pickItem(); }));
        typeInto(editor->itemRow()->qty(), qty);
        QTest::mouseClick(editor->itemRow()->addButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    }

    // The title may carry more text after the party's name, hence the match on its start. The
    // first match wins; null means no card.
    static DocumentCard* cardOf(OrderScreen* list, const QString& party) {
        for (QWidget* card : list->pane()->cards())
            if (card->findChild<QLabel*>(QStringLiteral("cardTitle"))->text().startsWith(party))
                return static_cast<DocumentCard*>(card);
        return nullptr;
    }

    // The text must match in full. Null is a useful answer: a test reads it as proof that the menu
    // does not offer the entry.
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    // Clicks the bottom bar's "Preview" and answers whether the order's preview drew it.
    bool bottomPreviewRenders(AddOrderPanel* editor) {
        auto* button = editor->findChild<QPushButton*>(QStringLiteral("bottomPreviewButton"));
        // A button that is absent and one that is hidden both count as no preview. Returning here
        // also avoids leaving a dialog handler behind with no dialog to serve it.
        if (button == nullptr || !button->isVisible()) return false;
        bool rendered = false;
        whenModalShows([&](QDialog* dialog) {
            if (auto* preview = qobject_cast<PdfPreviewDialog*>(dialog)) {
                EXPECT_EQ(preview->findChild<QLabel*>("previewTitle")->text(), QStringLiteral("Order Preview"));
                rendered = waitUntil([preview] { return !preview->rendering(); }, 10000) &&
                           !preview->shownBytes().isEmpty();
            }
            // Rejected whatever kind of dialog it is, since the click below does not return while
            // a modal dialog stays open; a dialog that is no preview leaves the answer false.
            dialog->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return rendered;
    }

    static Json storedOrder(const std::string& party) {
        // The party's name is the only condition, so this suits a test that keeps one order per
        // party.
        return AppDatabase::shared()
            .queryOne("SELECT * FROM order_entry WHERE party_name = ?", Json::array({party}))
            .value_or(Json());
    }

    static std::int64_t vouchers(const std::string& type) {
        // COUNT(*) yields a row even when nothing matches, so the result is read without a check.
        // The whole table is counted, which lets an expected 1 also rule out a second booking.
        return AppDatabase::shared()
            .queryOne("SELECT COUNT(*) AS n FROM transactions WHERE transaction_type = ?", Json::array({type}))
            ->at("n")
            .get<std::int64_t>();
    }

    SignedUpCompany c_;
    Party asha_;
    Party kiran_;
    Item pen_;
};

TEST_F(OrderWidgetTest, AnOrderWithAnAdvanceIsChangedAndBecomesAPostedInvoice) {
    OrderScreen* list = openList();
    screenshot(window(), QStringLiteral("OrderScreen-empty"));
    QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
    AddOrderPanel* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->saveButton()->text().toStdString(), "Create Order");
    EXPECT_FALSE(bottomPreviewRenders(editor)) << "a new order has nothing to preview from its bottom bar";

    ASSERT_TRUE(pickFirstFromSheet<PartySearchSheet>(QStringLiteral("asha"), [editor] { editor->pickBillParty(); }));
    enterPens(editor, QStringLiteral("12"));
    ASSERT_EQ(editor->lines()->count(), 2) << "a box of ten and two loose pens";
    typeInto(editor->received(), QStringLiteral("100"));
    screenshot(window(), QStringLiteral("AddOrderPanel-new"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    list = shownList();
    ASSERT_NE(list, nullptr) << "a saved order goes back to the list";
    EXPECT_EQ(SnackBar::current(list).toStdString(), "Order successfully saved");
    const Json saved = storedOrder("Asha Traders");
    // Money is stored in paise: the 100 typed becomes 100 x 100 = 10000.
    EXPECT_EQ(saved.value("advance_paise", std::int64_t(0)), 10000);
    EXPECT_EQ(saved.value("status", ""), "DRAFT");
    EXPECT_EQ(vouchers("ADVANCE_RECEIVED"), 1);

    // Changed from its card: the advance is locked and stays booked once.
    DocumentCard* card = cardOf(list, QStringLiteral("Asha Traders"));
    ASSERT_NE(card, nullptr);
    entry(card->menu(), QStringLiteral("Edit"))->trigger();
    editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->received()->text().toStdString(), "100.00");
    EXPECT_FALSE(editor->received()->isEnabled());
    EXPECT_NE(editor->findChild<WhatsAppLauncherButton*>(), nullptr) << "a stored sale order can be shared";
    EXPECT_TRUE(bottomPreviewRenders(editor));
    enterPens(editor, QStringLiteral("3"));
    screenshot(window(), QStringLiteral("AddOrderPanel-edit"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(storedOrder("Asha Traders").value("advance_paise", std::int64_t(0)), 10000);
    EXPECT_EQ(vouchers("ADVANCE_RECEIVED"), 1);
    screenshot(window(), QStringLiteral("OrderScreen"));

    // Converted: a posted sale, the advance adjusted once, the order invoiced, the pens gone out.
    card = cardOf(list, QStringLiteral("Asha Traders"));
    answerNextDialog(QStringLiteral("Yes"));
    entry(card->menu(), QStringLiteral("Convert To Sale"))->trigger();
    list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SnackBar::current(list).toStdString(), "Order converted to SALE successfully");
    const Json converted = storedOrder("Asha Traders");
    EXPECT_EQ(converted.value("status", ""), "INVOICED");
    const auto invoice = InvoiceRepo::getInvoiceByRefNumber(converted.value("order_num", ""), "SALE", c_.company.companyId);
    ASSERT_TRUE(invoice.has_value());
    EXPECT_EQ(invoice->status, "POSTED");
    // The advance is settled by its own ADVANCE_ADJUSTED voucher, so the invoice itself records no
    // payment.
    EXPECT_EQ(invoice->paymentPaise, 0);
    EXPECT_EQ(vouchers("ADVANCE_ADJUSTED"), 1);
    // 100 in stock less the 12 pens first ordered and the 3 added later leaves 85.
    EXPECT_EQ(StockLedger::getAvailableStock(pen_.itemId, c_.company.companyId), Decimal::parseOrThrow("85"));
    card = cardOf(list, QStringLiteral("Asha Traders"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(entry(card->menu(), QStringLiteral("Convert To Sale")), nullptr) << "an invoiced order is only viewed";
    EXPECT_EQ(card->statusMenu()->actions().size(), 1);
    entry(card->menu(), QStringLiteral("View"))->trigger();
    editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->saveButton(), nullptr);
    EXPECT_TRUE(bottomPreviewRenders(editor)) << "a viewed order still previews";
}

// "+ Add" pressed by the mouse is disabled while the item is read, which moves the focus on to the
// payment box below; a discount refused then takes the cursor back into the discount with its
// message in view, so what is typed next goes there and Space ticks nothing.
TEST_F(OrderWidgetTest, ADiscountRefusedAfterAMouseAddTakesTheCursorBackToTheDiscount) {
    OrderScreen* list = openList();
    QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
    AddOrderPanel* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(pickFirstFromSheet<PartySearchSheet>(QStringLiteral("asha"), [editor] { editor->pickBillParty(); }));
    ASSERT_TRUE(pickFirstFromSheet<ItemSearchSheet>(QStringLiteral("pen"), [editor] { editor->pickItem(); }));
    ItemEntryRow* row = editor->itemRow();
    typeInto(row->qty(), QStringLiteral("2"));
    // More than two pens cost, so the add is refused. The 5 typed later is within their amount.
    typeInto(row->discount(), QStringLiteral("500"));
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    // The refusal comes only after the item has been read, so message and focus are looked at when
    // the editor is idle again.
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));

    auto* error = row->findChild<QLabel*>(QStringLiteral("discountError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text().toStdString(), "Discount cannot be more than the amount");
    // visibleRegion is also empty when a parent clips the label, for instance after scrolling, so
    // this asks for more than the label being shown.
    EXPECT_FALSE(error->visibleRegion().isEmpty()) << "the message is in view";
    EXPECT_EQ(editor->window()->focusWidget(), row->discount()) << "the refused field takes the cursor";
    screenshot(window(), QStringLiteral("AddOrderPanel-discount-refused"));
    // The key goes to whichever widget holds the focus. Had that been the fully paid box, Space
    // would have ticked it and the next check would fail.
    QTest::keyClick(editor->window()->focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(editor->fullyPaid()->isChecked());
    EXPECT_EQ(editor->lines()->count(), 0);

    // Put right, the line goes in.
    typeInto(row->discount(), QStringLiteral("5"));
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isBusy(); }));
    EXPECT_EQ(editor->lines()->count(), 1);
    EXPECT_TRUE(error->text().isEmpty());
}

TEST_F(OrderWidgetTest, ACancelledOrderHandsItsAdvanceBack) {
    // The order is stored through OrderEditor with no screen, before the list opens, so the list
    // reads it on its first load.
    OrderEditor state(c_.company, std::nullopt, "SALE_ORDER", false, ScreenMode::create);
    state.load();
    state.core().bindBillParty(kiran_);
    state.core().pickItem(pen_);
    state.core().row.qty = "2";
    ASSERT_TRUE(state.addOrUpdateItem([](const std::string&, const std::string&) { return true; }).done);
    state.core().received = "500";
    ASSERT_TRUE(state.saveOrder().done);

    OrderScreen* list = openList({1366, 768});
    DocumentCard* card = cardOf(list, QStringLiteral("Kiran Stores"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->statusMenu(), nullptr);
    QAction* cancel = entry(card->statusMenu(), QStringLiteral("CANCELLED"));
    ASSERT_NE(cancel, nullptr);
    // "Confirm Status Change", then whether to return the 500.00 taken.
    whenModalShows([this](QDialog* dialog) {
        // The second answer is arranged only after the first dialog has had its Yes; arranged
        // earlier, it could be spent on the dialog still open.
        clickButton(dialog, QStringLiteral("Yes"));
        answerNextDialog(QStringLiteral("Yes"));
    });
    cancel->trigger();
    list = shownList();
    ASSERT_NE(list, nullptr);
    // The last dialog is the one about the advance, and it must name the amount: 500 typed is
    // shown as 500.00.
    EXPECT_NE(lastDialogText_.indexOf(QStringLiteral("500.00")), -1) << lastDialogText_.toStdString();
    EXPECT_EQ(storedOrder("Kiran Stores").value("status", ""), "CANCELLED");
    EXPECT_EQ(vouchers("ADVANCE_REVERSED"), 1);
    screenshot(window(), QStringLiteral("OrderScreen-cancelled"));
}

}  // namespace
}  // namespace qv::test
