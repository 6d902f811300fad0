// Leaving a screen or form that holds unsaved input asks first, whichever way it is left.
#include "app/MainWindow.h"
#include "app/bank/BankAccountScreen.h"
#include "app/common/LabeledTextField.h"
#include "app/common/TitleBar.h"
#include "app/company/CompanyDialog.h"
#include "app/documents/DocumentListPane.h"
#include "app/challans/AddChallanPanel.h"
#include "app/documents/ItemEntryRow.h"
#include "app/invoices/AddInvoicePanel.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/items/ItemFormDialog.h"
#include "app/orders/AddOrderPanel.h"
#include "app/parties/PartyFormDialog.h"
#include "app/payments/TransactionScreen.h"
#include "app/payments/AddTransactionPopup.h"
#include "app/quotations/AddQuotationPanel.h"
#include "app/shell/MenuBarLayout.h"
#include "app/shell/Sidebar.h"

#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace qv::test {
namespace {

class UnsavedInputWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("nisha", "9100000077");
    }

    // Does `leave`, answering the question (if one is asked) with `answer`; true when one was asked.
    bool leaveAnswering(const QString& answer, const std::function<void()>& leave) {
        lastDialogText_.clear();
        answerNextDialog(answer);
        leave();
        const bool asked = lastDialogText_.contains(QStringLiteral("Discard unsaved changes?"));
        // A question never asked leaves the answer waiting: let it run out on nothing.
        if (!asked) QTest::qWait(5100);
        return asked;
    }

    SignedUpCompany c_;
};

// The main window with a signed-in company's sale invoice editor open, notes typed into it: the
// back arrow, a sidebar entry and closing the window ask, and "Cancel" keeps the editor as it was.
TEST_F(UnsavedInputWidgetTest, AnEditorWithUnsavedInputIsLeftOnlyWhenTheUserDiscardsIt) {
    MainWindow window;
    window.resize(1200, 780);
    window.show();
    window.showMain(c_.company.tenantId, c_.company.companyId);
    MenuBarLayout* main = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        main = qobject_cast<MenuBarLayout*>(window.currentPage());
        return main != nullptr && main->isSettled() && AsyncTask::pending() == 0;
    }, 15000));
    main->chooseMenu(QStringLiteral("Sale Invoice"));
    auto* list = qobject_cast<InvoiceScreen*>(main->contentScreen());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForWorkers());
    QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
    auto* editor = qobject_cast<AddInvoicePanel*>(main->contentScreen());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
    EXPECT_FALSE(editor->hasUnsavedInput()) << "a new invoice holds nothing yet";

    editor->notes()->setFocus();
    QTest::keyClicks(editor->notes(), QStringLiteral("Deliver by Monday"));
    ASSERT_TRUE(editor->hasUnsavedInput());
    QToolButton* back = editor->findChild<TitleBar*>()->backButton();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"back arrow", [back] { QTest::mouseClick(back, Qt::LeftButton); }},
        {"sidebar entry", [main] { emit main->sidebar()->chosen(QStringLiteral("Party")); }},
        {"window close", [&window] { window.close(); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        EXPECT_TRUE(leaveAnswering(QStringLiteral("Cancel"), leave));
        EXPECT_EQ(main->contentScreen(), editor);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(editor->notes()->toPlainText(), QStringLiteral("Deliver by Monday"));
        EXPECT_EQ(main->selectedMenuLabel(), QStringLiteral("Sale Invoice"));
    }
    screenshot(&window, QStringLiteral("UnsavedInputKept"));

    EXPECT_TRUE(leaveAnswering(QStringLiteral("Discard"), [back] { QTest::mouseClick(back, Qt::LeftButton); }));
    list = qobject_cast<InvoiceScreen*>(main->contentScreen());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForWorkers());

    // An editor left as it opened goes without a question.
    QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
    editor = qobject_cast<AddInvoicePanel*>(main->contentScreen());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
    QTest::mouseClick(editor->findChild<TitleBar*>()->backButton(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<InvoiceScreen*>(main->contentScreen()), nullptr);
    ASSERT_TRUE(waitForWorkers());
}

// The order, challan and quotation editors hold their input back the same way: a quantity typed
// into the item row keeps the editor on "Cancel" and lets it go on "Discard".
TEST_F(UnsavedInputWidgetTest, TheOrderChallanAndQuotationEditorsAskBeforeTheirInputIsThrownAway) {
    const std::pair<const char*, std::function<DocumentEditorFrame*()>> editors[] = {
        {"sale order",
         [this] { return new AddOrderPanel(c_.company, std::nullopt, "SALE_ORDER", false, ScreenMode::create); }},
        {"challan", [this] { return new AddChallanPanel(c_.company, std::nullopt, false, ScreenMode::create); }},
        {"quotation",
         [this] { return new AddQuotationPanel(c_.company, std::nullopt, "QUOTATION", false, ScreenMode::create); }},
    };
    for (const auto& [name, make] : editors) {
        SCOPED_TRACE(name);
        DocumentEditorFrame* editor = open(make());
        ASSERT_FALSE(editor->hasUnsavedInput()) << "a new document holds nothing yet";
        typeInto(editor->itemRow()->qty(), QStringLiteral("3"));
        ASSERT_TRUE(editor->hasUnsavedInput());
        QToolButton* back = editor->findChild<TitleBar*>()->backButton();
        EXPECT_TRUE(leaveAnswering(QStringLiteral("Cancel"), [back] { QTest::mouseClick(back, Qt::LeftButton); }));
        EXPECT_EQ(window()->contentScreen(), editor);
        EXPECT_EQ(editor->itemRow()->qty()->text(), QStringLiteral("3"));
        EXPECT_TRUE(leaveAnswering(QStringLiteral("Discard"), [back] { QTest::mouseClick(back, Qt::LeftButton); }));
        EXPECT_NE(window()->contentScreen(), editor);
        ASSERT_TRUE(waitForWorkers());
    }
}

// Each form with input asks before it is closed while the user has typed into it; a form left as
// it opened closes at once.
TEST_F(UnsavedInputWidgetTest, FormsAskBeforeTheirTypedInputIsThrownAway) {
    auto* payments = open(new TransactionScreen(c_.company));
    const std::pair<const char*, std::function<QDialog*()>> forms[] = {
        {"party", [this] { return new PartyFormDialog(c_.company, std::nullopt, window()); }},
        {"item", [this] { return new ItemFormDialog(c_.company, {}, std::nullopt, window()); }},
        {"company", [this] { return new CompanyDialog(CompanyDialog::Mode::Create, std::nullopt, {}, window()); }},
        {"payment entry", [payments] {
             QTest::mouseClick(payments->addButton(), Qt::LeftButton);
             return static_cast<QDialog*>(payments->popup());
         }},
    };
    for (const auto& [name, make] : forms) {
        SCOPED_TRACE(name);
        QDialog* form = make();
        ASSERT_NE(form, nullptr);
        form->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QDialog> alive(form);
        form->show();
        ASSERT_TRUE(waitForWorkers());
        QLineEdit* first = nullptr;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>())
            if (first == nullptr && edit->isVisible() && !edit->isReadOnly() && edit->isEnabled()) first = edit;
        ASSERT_NE(first, nullptr);
        typeInto(first, QStringLiteral("125"));  // digits: an amount field takes nothing else

        EXPECT_TRUE(leaveAnswering(QStringLiteral("Cancel"), [form] { QTest::keyClick(form, Qt::Key_Escape); }));
        ASSERT_TRUE(alive);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(first->text(), QStringLiteral("125"));
        screenshot(form, QStringLiteral("UnsavedInputForm_") + QString::fromLatin1(name).replace(' ', '_'));
        EXPECT_TRUE(leaveAnswering(QStringLiteral("Discard"), [form] { form->reject(); }));
        EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
    }

    // Untouched, a form closes without a question.
    auto* party = new PartyFormDialog(c_.company, std::nullopt, window());
    party->show();
    ASSERT_TRUE(waitForWorkers());
    party->reject();
    EXPECT_FALSE(party->isVisible());
    delete party;
}

// The bank screen's add form: typed text asks before another screen replaces it; once cleared it
// no longer does.
TEST_F(UnsavedInputWidgetTest, TheBankFormsTypedAccountIsKeptUntilDiscarded) {
    auto* bank = open(new BankAccountScreen(c_.company));
    EXPECT_FALSE(bank->hasUnsavedInput());
    typeInto(qobject_cast<QLineEdit*>(bank->displayNameField()->editor()), QStringLiteral("Current account"));
    EXPECT_TRUE(bank->hasUnsavedInput());
    EXPECT_TRUE(leaveAnswering(QStringLiteral("Cancel"), [this] { window()->changeScreen(new QLabel); }));
    EXPECT_EQ(window()->contentScreen(), bank);
    bank->displayNameField()->setText(QString());
    EXPECT_FALSE(bank->hasUnsavedInput());
    EXPECT_TRUE(window()->changeScreen(new QLabel));
}

}  // namespace
}  // namespace qv::test
