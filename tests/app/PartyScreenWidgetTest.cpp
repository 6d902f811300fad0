// The party master screen and the party form driven as a person would, against the stand-in server.
#include "ScreenTestSupport.h"
#include "ReadableText.h"
#include "ScreenWindowTest.h"

#include "app/common/LabeledTextField.h"
#include "app/common/SnackBar.h"
#include "app/parties/PartyFormDialog.h"
#include "app/parties/PartyScreen.h"
#include "app/parties/StatePicker.h"
#include "app/shell/MenuBarLayout.h"
#include "db/masters/PartyRepo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace qv::test {
namespace {

using F = PartyForm::Field;

// Opens the party list in a test window, sends it mouse clicks and key presses, and checks the
// outcome both on the screen and in the stored rows. Every fixture test works in a company signed
// up in SetUp and kept in books_. The dialogs are driven by handlers that are armed before the
// click that opens them, because they poll for an active modal window. Saving, deleting and
// listing finish in the background, so a test settles the screen before it reads the table, the
// footer or the snack bar.
class PartyScreenWidgetTest : public ScreenWindowTest {
protected:
    // The base class prepares its environment first; the sign-up then gives the test its own
    // company, and the window gets a fixed size. A screen can be opened only after this, as it is
    // built from books_.company.
    void SetUp() override {
        ScreenWindowTest::SetUp();
        books_ = ScreenTestSupport::signUp("parties", "9100000031");
        window({1200, 760});
    }

    PartyScreen* openScreen() {
        return open(new PartyScreen(books_.company));
    }

    // Like whenModalShows, for a modal dialog of that object name (one shown over another modal).
    static void whenModalNamed(const QString& name, std::function<void(QDialog*)> handle) {
        // The timer lives on the heap because this helper returns before the dialog exists. It
        // keeps firing inside the event loop of whichever modal dialog is open, and frees itself
        // once it has finished.
        auto* poll = new QTimer;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, [poll, started, name, handle = std::move(handle)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Polling goes on while no modal dialog, or one of another name, is active. After five
            // seconds it gives up without calling the handler, so a test notices a missing dialog
            // by the values its handler never set.
            if ((dialog == nullptr || dialog->objectName() != name) && started->elapsed() < 5000) return;
            // The timer stops before the handler runs. A handler that waits runs the event loop
            // again, and a timer still ticking there would call the same handler a second time.
            poll->stop();
            poll->deleteLater();
            if (dialog != nullptr && dialog->objectName() == name) handle(dialog);
        });
        poll->start(10);
    }

    // Joins the texts of all labels in the dialog, each ended by a line break, so a test can
    // search for a sentence without knowing which label holds it.
    static QString textOf(QDialog* dialog) {
        QString text;
        for (QLabel* label : dialog->findChildren<QLabel*>()) text += label->text() + QLatin1Char('\n');
        return text;
    }

    // Both conditions are needed: no background task may be pending, and the screen must have
    // taken over its result. A timeout is recorded as a failure but does not stop the test.
    static void settle(PartyScreen* screen) {
        EXPECT_TRUE(waitUntil([screen] { return AsyncTask::pending().load() == 0 && !screen->isLoading(); }));
    }

    // Reads the first column of the rows now in the table, which is the current page only. A test
    // that wants the whole list has to turn the pages and collect them.
    static QStringList names(PartyScreen* screen) {
        QStringList out;
        for (int r = 0; r < screen->table()->rowCount(); ++r) out << screen->table()->item(r, 0)->text();
        return out;
    }

    // The name must match exactly. The result is -1 when the party is not on the page shown, so
    // check it before using it as a row.
    static int rowOf(PartyScreen* screen, const QString& name) { return names(screen).indexOf(name); }

    // The outstanding column holds a widget with several labels instead of a plain item, so their
    // texts are joined with spaces. The row must exist, because its cell widget is used unchecked.
    static QString outstandingText(PartyScreen* screen, int row) {
        QStringList texts;
        for (QLabel* label : screen->table()->cellWidget(row, 5)->findChildren<QLabel*>()) texts << label->text();
        return texts.join(QLatin1Char(' '));
    }

    // Goes through the field's own editor, so the field's input rules apply to what is typed. An
    // editor that is neither a line edit nor a plain text box is passed over silently, and a test
    // would see the field unchanged.
    static void type(PartyFormDialog* form, F which, const QString& text) {
        QWidget* editor = form->field(which)->editor();
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            typeInto(line, text);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) {
            box->setFocus();
            // Key clicks insert at the cursor, so the old text is cleared first to make the typed
            // text replace it.
            box->clear();
            QTest::keyClicks(box, text);
        }
    }

    // Types the full name into the picker's edit line and leaves the list of suggestions alone, so
    // the picker itself has to recognise the typed name as one of its states.
    static void chooseState(StatePicker* picker, const QString& label) {
        QLineEdit* edit = picker->combo()->lineEdit();
        typeInto(edit, label);
    }

    // Fills every field a new party needs; billing values flow into the shipping ones.
    static void fillNewParty(PartyFormDialog* form, const QString& name, const QString& mobile) {
        type(form, F::Name, name);
        type(form, F::Mobile, mobile);
        type(form, F::BillingAddress, QStringLiteral("12 MG Road, Karol Bagh"));
        type(form, F::BillingPincode, QStringLiteral("110005"));
        // The GSTIN and the opening balance stay empty here. The restore step depends on that: a
        // GSTIN named in its question can only come from the stored party.
        chooseState(form->billingState(), QStringLiteral("Delhi"));
    }

    static void clickSave(PartyFormDialog* form) {
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("savePartyButton")), Qt::LeftButton);
    }

    // Returns null when the row has no button of that object name, which is how the cash
    // customer's missing actions are checked. The row must exist and have a widget in the action
    // column.
    static QToolButton* actionOf(PartyScreen* screen, int row, const char* name) {
        return screen->table()->cellWidget(row, 7)->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // Deleted parties are found too, because the query does not filter on is_deleted; that lets a
    // test read the flag after a deletion. A mobile nobody has gives a null Json.
    Json partyRow(const std::string& mobile) {
        return AppDatabase::shared()
            .queryOne("SELECT * FROM party WHERE company_id = ? AND party_mobile = ?", {books_.company.companyId, mobile})
            .value_or(Json());
    }

    SignedUpCompany books_;
};

// One party is followed through its whole life, and each step builds on the one before: the
// account id read after creation is used again to check the rename, the emptied balance and the
// restore.
TEST_F(PartyScreenWidgetTest, CreateEditDeleteAndRestoreAPartyWithItsAccountAndOpeningBalance) {
    PartyScreen* screen = openScreen();
    ASSERT_EQ(names(screen), QStringList{QStringLiteral("Cash Customer")});
    EXPECT_EQ(actionOf(screen, 0, "editParty"), nullptr) << "the cash customer has no edit or delete";
    EXPECT_EQ(screen->footerText(), QStringLiteral("Showing page  1 of 1"));
    EXPECT_NE(screen->findChild<QPushButton*>(QStringLiteral("exportButton")), nullptr);
    EXPECT_NE(screen->findChild<QPushButton*>(QStringLiteral("uploadButton")), nullptr);

    // Create: a bad GSTIN and a missing state are refused next to their fields, then fixed.
    bool refusedFirst = false;
    // An ASSERT inside the handler leaves only the handler, not the test. The flag outside starts
    // as false, so a handler that stops early or never runs is also caught by the check after the
    // click.
    whenModalShows([&](QDialog* dialog) {
        auto* form = qobject_cast<PartyFormDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        // The distance is the horizontal plus the vertical offset of the two centres; up to 4
        // pixels are allowed for rounding and frame sizes.
        const QPoint offCentre = form->frameGeometry().center() - screen->window()->frameGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 4) << "the form opens over the middle of the window";
        auto* extra = form->findChild<QToolButton*>(QStringLiteral("additionalFieldsToggle"));
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->text(), QStringLiteral("+ Add Additional Fields"));
        EXPECT_EQ(undrawable(extra->text(), extra->font()), QString());
        type(form, F::Name, QStringLiteral("Ravi Traders"));
        // Twelve characters are typed and the two letters drop out, which leaves the ten digits
        // 9811122233.
        type(form, F::Mobile, QStringLiteral("98ab11122233"));
        EXPECT_EQ(form->field(F::Mobile)->text(), QStringLiteral("9811122233")) << "letters never reach the mobile";
        // Eleven characters, where a GSTIN has fifteen, so the format check must refuse it. The
        // billing state is still unset at this point, so one save brings up both messages.
        type(form, F::Gstin, QStringLiteral("07ABCDE1234"));
        type(form, F::BillingAddress, QStringLiteral("12 MG Road, Karol Bagh"));
        type(form, F::BillingPincode, QStringLiteral("110005"));
        // The third decimal is not taken in: 1500.505 stays at 1500.50 and is not rounded up. It
        // is booked as 150050 paise, the figure the checks on the list and the ledger expect.
        type(form, F::OpeningBalance, QStringLiteral("1500.505"));
        EXPECT_EQ(form->field(F::OpeningBalance)->text(), QStringLiteral("1500.50"));
        clickSave(form);
        ASSERT_TRUE(waitForWorkers());
        // Read while the form is still open, since the second save closes it. All three conditions
        // go into one flag that the test body checks afterwards.
        refusedFirst = form->isVisible() && form->messageOf(F::Gstin) == QStringLiteral("Invalid GSTIN format") &&
                       form->messageOf(F::BillingState) == QStringLiteral("Billing State is Mandatory");
        EXPECT_EQ(form->field(F::ShippingAddress)->text(), QStringLiteral("12 MG Road, Karol Bagh"));
        screenshot(form, QStringLiteral("PartyFormDialog-refused"));
        type(form, F::Gstin, QStringLiteral("07ABCDE1234F1Z2"));
        chooseState(form->billingState(), QStringLiteral("Delhi"));
        // Only the billing state was chosen. The shipping state has to follow it, as the shipping
        // address did above.
        EXPECT_EQ(form->shippingState()->state(), std::optional<std::string>("Delhi"));
        clickSave(form);
    });
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("addPartyButton")), Qt::LeftButton);
    settle(screen);
    EXPECT_TRUE(refusedFirst);
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Party Successfully Added"));
    EXPECT_EQ(undrawable(SnackBar::current(screen), screen->font()), QString());
    int row = rowOf(screen, QStringLiteral("Ravi Traders"));
    // This has to be an ASSERT: with a row of -1 the table returns no item, and the next lines
    // would read through a null pointer.
    ASSERT_GE(row, 0);
    EXPECT_EQ(screen->table()->item(row, 2)->text(), QStringLiteral("07ABCDE1234F1Z2"));
    EXPECT_TRUE(outstandingText(screen, row).contains(QStringLiteral("To Receive")));
    // The expected text comes from the same currency formatter with the amount in paise, so the
    // check does not depend on how 1,500.50 is written out.
    EXPECT_TRUE(outstandingText(screen, row).contains(QString::fromStdString(ConfigService::instance().addCurrency(150050))));
    screenshot(screen);

    const Json stored = partyRow("9811122233");
    ASSERT_FALSE(stored.is_null());
    const std::string accountId = stored["account_id"].get<std::string>();
    const Json account = *AppDatabase::shared().queryOne("SELECT * FROM account WHERE account_id = ?", {accountId});
    EXPECT_EQ(account["account_code"], "AR");
    EXPECT_EQ(account["account_name"], "Ravi Traders");
    // Finds the opening voucher through the party's account rather than by its number. Only the
    // leg on that account is selected, so one row means the balance was booked exactly once.
    const auto legs = AppDatabase::shared().query(
        "SELECT tl.debit_paise, tl.credit_paise, t.voucher_no FROM transaction_line tl JOIN transactions t"
        " ON t.transaction_id = tl.transaction_id WHERE t.transaction_type = 'OPENING_BALANCE' AND tl.account_id = ?",
        {accountId});
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0]["debit_paise"], 150050);
    // rfind with position 0 compares only the start of the string, so this is a test for the
    // prefix; the rest of the number may vary.
    EXPECT_TRUE(legs[0]["voucher_no"].get<std::string>().rfind("OB", 0) == 0) << "numbered by the server";
    // A positive balance is money the party owes, in line with the debit leg and the "To Receive"
    // shown in the list.
    EXPECT_EQ(PartyRepo::getPartyBalance(stored["party_id"], books_.fyId, books_.company.companyId), 150050);

    // Edit: the type and the booked opening balance stay; the name changes with its account.
    whenModalShows([&](QDialog* dialog) {
        auto* form = qobject_cast<PartyFormDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->supplierChoice()->isEnabled());
        EXPECT_FALSE(form->field(F::OpeningBalance)->isEnabled());
        // The field is locked, yet it still has to show the amount that was booked when the party
        // was created.
        EXPECT_EQ(form->field(F::OpeningBalance)->text(), QStringLiteral("1500.50"));
        screenshot(form, QStringLiteral("PartyFormDialog-edit"));
        // The ampersand has to come through storage, the table and the delete question unchanged,
        // as all three are compared with this exact text further down.
        type(form, F::Name, QStringLiteral("Ravi Traders & Sons"));
        QTest::keyClick(form->field(F::Name)->editor(), Qt::Key_Return);  // Enter saves
    });
    QTest::mouseClick(actionOf(screen, row, "editParty"), Qt::LeftButton);
    settle(screen);
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Party Successfully Updated"));
    EXPECT_GE(rowOf(screen, QStringLiteral("Ravi Traders & Sons")), 0);
    EXPECT_EQ(AppDatabase::shared().queryOne("SELECT account_name FROM account WHERE account_id = ?", {accountId})
                  ->at("account_name"),
              "Ravi Traders & Sons");

    // A party with a balance is not deleted: deleting would change the books.
    row = rowOf(screen, QStringLiteral("Ravi Traders & Sons"));
    // The answer is armed before the click, because the question appears as a result of it. "Yes"
    // shows that the refusal comes from the balance and not from a declined confirmation.
    answerNextDialog(QStringLiteral("Yes"));
    QTest::mouseClick(actionOf(screen, row, "deleteParty"), Qt::LeftButton);
    settle(screen);
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Settle the balance of ₹1,500.50 before deleting this party"));
    EXPECT_EQ(partyRow("9811122233")["is_deleted"], 0);
    screenshot(window(), QStringLiteral("PartyScreen-balance-open"));

    // Once nothing is owed (its opening voucher gone here), it is deleted after a confirmation.
    AppDatabase::shared().execute("UPDATE transactions SET is_deleted = 1 WHERE transaction_id IN (SELECT transaction_id"
                                  " FROM transaction_line WHERE party_account_id = ?)", {accountId});
    // The row is looked up again because the list may have been reloaded. The voucher was removed
    // directly in the database, so the deletion must go by the stored balance and not by the
    // figure the list loaded earlier.
    row = rowOf(screen, QStringLiteral("Ravi Traders & Sons"));
    answerNextDialog(QStringLiteral("Yes"));
    QTest::mouseClick(actionOf(screen, row, "deleteParty"), Qt::LeftButton);
    settle(screen);
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are you sure you want to delete Ravi Traders & Sons?")));
    EXPECT_EQ(rowOf(screen, QStringLiteral("Ravi Traders & Sons")), -1);
    // Deleting only sets a flag. The row stays in the table with its data, and the restore that
    // follows relies on it.
    EXPECT_EQ(partyRow("9811122233")["is_deleted"], 1);

    // A new entry with the deleted party's mobile offers it back; "Yes" restores the stored party.
    whenModalShows([&](QDialog* dialog) {
        auto* form = qobject_cast<PartyFormDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        fillNewParty(form, QStringLiteral("Somebody Else"), QStringLiteral("9811122233"));
        // The form is already the active modal window when the question appears over it. Waiting
        // for the dialog by name keeps this handler from taking the form for the question.
        whenModalNamed(QStringLiteral("ConfirmDialog"), [this](QDialog* confirm) {
            lastDialogText_ = textOf(confirm);
            screenshot(confirm, QStringLiteral("RestorePartyDialog"));
            clickButton(confirm, QStringLiteral("Yes"));
        });
        clickSave(form);
    });
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("addPartyButton")), Qt::LeftButton);
    settle(screen);
    // The GSTIN was not typed this time, so its place in the question shows that the stored party
    // was looked up by the mobile alone.
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("This party with 9811122233 AND 07ABCDE1234F1Z2 exists but is inactive.")));
    EXPECT_GE(rowOf(screen, QStringLiteral("Ravi Traders & Sons")), 0) << "restored with its stored data";
    EXPECT_EQ(rowOf(screen, QStringLiteral("Somebody Else")), -1);
    // The party's account was flagged along with it and must come back too; the same account id is
    // used, so no second account stands in for it.
    EXPECT_EQ(AppDatabase::shared().queryOne("SELECT is_deleted FROM account WHERE account_id = ?", {accountId})
                  ->at("is_deleted"),
              0);
}

// Tab alone walks the form in reading order: the party, the whole billing address, the choice
// of a shipping address like it, and only then the shipping address; a typed shipping address is
// never wiped by reaching that choice after it.
TEST_F(PartyScreenWidgetTest, TabWalksThePartyThenTheBillingAddressThenTheShippingAddress) {
    // Shown without being modal, so the test body can press keys directly instead of working from
    // a handler. WA_DeleteOnClose frees the form when it is closed at the end.
    auto* form = new PartyFormDialog(books_.company, std::nullopt, window());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->activateWindow();
    // Focus moves with Tab only in an active window, so the walk must not begin before the form is
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ASSERT_TRUE(form->field(F::Name)->isAncestorOf(QApplication::focusWidget())) << "the form starts at the name";

    QList<QWidget*> walked;
    // Records the widget that has the focus, then presses Tab. Forty steps are more than the
    // fifteen fields checked and keep the loop finite if the focus goes round; a second round does
    // no harm, as only the first visit counts.
    for (int i = 0; i < 40 && QApplication::focusWidget() != nullptr; ++i) {
        walked << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The focus often sits on an editor inside the field, so a walked widget also counts when the
    // field is its ancestor. A field that was never reached gives -1, which fails the comparison
    // below.
    const auto stepOf = [&](QWidget* field) {
        for (int i = 0; i < walked.size(); ++i)
            if (walked[i] == field || field->isAncestorOf(walked[i])) return i;
        return -1;
    };
    // Only the order of these fields is checked. Other stops, such as a button between two of
    // them, may come in between.
    const std::pair<const char*, QWidget*> order[] = {
        {"name", form->field(F::Name)},
        {"mobile", form->field(F::Mobile)},
        {"email", form->field(F::Email)},
        {"GSTIN", form->field(F::Gstin)},
        {"PAN", form->field(F::Pan)},
        {"billing address", form->field(F::BillingAddress)},
        {"billing pincode", form->field(F::BillingPincode)},
        {"billing state", form->billingState()},
        {"shipping same as billing", form->sameAsBilling()},
        {"shipping address", form->field(F::ShippingAddress)},
        {"shipping pincode", form->field(F::ShippingPincode)},
        {"shipping state", form->shippingState()},
        {"opening balance", form->field(F::OpeningBalance)},
        {"credit limit", form->field(F::CreditLimit)},
        {"notes", form->field(F::Notes)},
    };
    int previous = -1;
    for (const auto& [name, field] : order) {
        const int step = stepOf(field);
        EXPECT_GT(step, previous) << name << " comes next on Tab";
        // Keeps the furthest step so far. If a field is missed after step 5, its -1 fails once and
        // the next field must still come after 5.
        previous = std::max(previous, step);
    }
    form->close();
}

// A GSTIN fills the billing state in. At a laptop's 1366x768 the name shows whole, and entering
// the box by a click or by Tab then starts a new search instead of adding to the name.
TEST_F(PartyScreenWidgetTest, TheStateAGstinFilledShowsWholeAndTypingReplacesIt) {
    window()->resize(1366, 768);
    auto* form = new PartyFormDialog(books_.company, std::nullopt, window());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QLineEdit* state = form->billingState()->combo()->lineEdit();
    // Two ways into the state box: a click 4 pixels from its right edge, or Tab from the pincode,
    // the field before it. Each runs through the same checks, and its name is printed if one
    // fails.
    const struct {
        const char* how;
        std::function<void()> enter;
    } ways[] = {
        {"click", [state] { QTest::mouseClick(state, Qt::LeftButton, {}, QPoint(state->width() - 4, state->height() / 2)); }},
        {"Tab", [form] { QTest::keyClick(form->field(F::BillingPincode)->editor(), Qt::Key_Tab); }},
    };
    for (const auto& way : ways) {
        form->billingState()->setState(std::nullopt);
        // Emptying the GSTIN and the state gives the second round the same start as the first;
        // otherwise the name found below could be left over from the round before.
        type(form, F::Gstin, QString());
        type(form, F::Gstin, QStringLiteral("27AAPFU0939F1ZV"));
        // The first two digits of a GSTIN are the state code, and 27 stands for Maharashtra.
        ASSERT_EQ(form->billingState()->state(), std::optional<std::string>("Maharashtra")) << way.how;
        EXPECT_LE(state->fontMetrics().horizontalAdvance(state->text()) + 4, state->contentsRect().width())
            << "the name fits its box, not scrolled past its first letter";
        screenshot(form, QStringLiteral("PartyFormDialog-gstinState"));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // Tab has to start from the pincode, but typing the GSTIN left the focus elsewhere. The
        // click needs no such preparation.
        if (std::string(way.how) == "Tab") form->field(F::BillingPincode)->editor()->setFocus();
        way.enter();
        // The edit line of an editable combo box passes its focus on to the box, so the box is the
        // one to ask.
        ASSERT_TRUE(form->billingState()->combo()->hasFocus()) << way.how;
        QTest::keyClicks(state, QStringLiteral("Karn"));
        // If the filled-in name had not been selected on entry, the new letters would have been
        // added to it, as in "MaharashtraKarn".
        EXPECT_EQ(state->text(), QStringLiteral("Karn")) << way.how;
        // The open list of suggestions would take the clicks and keys of the next round.
        form->billingState()->combo()->completer()->popup()->hide();
    }
    answerNextDialog(QStringLiteral("Discard"));
    form->reject();
    ASSERT_TRUE(waitForWorkers());
}

TEST_F(PartyScreenWidgetTest, DuplicatesAndAnUnreachableServerStoreNothingAndKeepTheInput) {
    // The last argument ends up in the party's mobile: 1 gives 9800000001, the number that is
    // entered again further down as a duplicate.
    ScreenTestSupport::addParty(books_, "Asha Stores", "Customer", 0, 1);
    PartyScreen* screen = openScreen();

    // The server refuses the opening-voucher number: the reason shows, nothing is stored, the
    // popup keeps what was typed.
    injectFailure("/quorvane/misc/generate-doc-number", 500);
    // The three texts are filled in while the form is open and compared after it has closed, when
    // its labels and the alerts can no longer be read.
    QString error;
    QString unreachable;
    QString duplicateMessage;
    whenModalShows([&](QDialog* dialog) {
        auto* form = qobject_cast<PartyFormDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        form->supplierChoice()->click();
        fillNewParty(form, QStringLiteral("Mill Supply"), QStringLiteral("9822200000"));
        whenModalNamed(QStringLiteral("AppDialog"), [&](QDialog* alert) {
            error = textOf(alert);
            screenshot(alert, QStringLiteral("PartyFormDialog-serverError"));
            alert->accept();
        });
        clickSave(form);
        // The alert's text is caught before the save has ended, so the test also waits for the
        // form to stop saving; a second click before that would not start a fresh save.
        ASSERT_TRUE(waitUntil([&] { return !error.isEmpty() && !form->isSaving(); }));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->field(F::Name)->text(), QStringLiteral("Mill Supply"));

        // A server out of reach is told in words, never in the transport's own text.
        setServerReachable(false);
        whenModalNamed(QStringLiteral("AppDialog"), [&](QDialog* alert) {
            unreachable = textOf(alert);
            alert->accept();
        });
        clickSave(form);
        ASSERT_TRUE(waitUntil([&] { return !unreachable.isEmpty() && !form->isSaving(); }));
        // The server must answer again before the next save, so that the message about the mobile
        // comes from the duplicate check and not from a failed connection.
        setServerReachable(true);
        EXPECT_TRUE(form->isVisible());

        // The mobile of a live party is a duplicate, shown under the mobile.
        type(form, F::Mobile, QString::fromStdString("9" + std::to_string(800000000 + 1)));
        clickSave(form);
        ASSERT_TRUE(waitForWorkers());
        duplicateMessage = form->messageOf(F::Mobile);
        // The form still holds typed input, so closing it brings up a question, and the answer has
        // to be ready beforehand.
        answerNextDialog(QStringLiteral("Discard"));
        form->reject();
    });
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("addPartyButton")), Qt::LeftButton);
    settle(screen);
    EXPECT_TRUE(error.contains(QStringLiteral("Failed to generate document number"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Exception"))) << error.toStdString();
    EXPECT_TRUE(unreachable.contains(QStringLiteral("The server could not be reached; check the internet connection")))
        << unreachable.toStdString();
    EXPECT_FALSE(unreachable.contains(QStringLiteral("connect to server"))) << unreachable.toStdString();
    EXPECT_EQ(duplicateMessage, QStringLiteral("Mobile already exists"));
    EXPECT_TRUE(partyRow("9822200000").is_null());
    // A party is created together with its account, so the accounts are counted as well: a failed
    // save must not leave one behind without its party.
    EXPECT_EQ(AppDatabase::shared()
                  .queryOne("SELECT COUNT(*) AS n FROM account WHERE account_name = 'Mill Supply'")
                  ->at("n"),
              0);
}

TEST_F(PartyScreenWidgetTest, ListPagesByEightSearchesAfterAPauseAndShowsBalances) {
    for (int i = 0; i < 16; ++i) {
        const std::string name = (i % 4 == 0 ? "Ravi " : "Party ") + std::string(1, char('A' + i));
        ScreenTestSupport::addParty(books_, name, i == 1 ? "Supplier" : "Customer", i == 1 ? 40000 : 0, 10 + i);
    }
    PartyScreen* screen = openScreen();  // with the cash customer: 17 parties
    EXPECT_EQ(screen->footerText(), QStringLiteral("Showing page  1 of 3"));
    EXPECT_EQ(screen->table()->rowCount(), 8);
    // Sorted by name, the first page holds the cash customer and Party B, C, D, F, G, H and J, so
    // the supplier and a party without a balance can both be read before any page is turned.
    const int supplierRow = rowOf(screen, QStringLiteral("Party B"));
    ASSERT_GE(supplierRow, 0);
    EXPECT_TRUE(outstandingText(screen, supplierRow).contains(QStringLiteral("To Pay")));
    EXPECT_TRUE(outstandingText(screen, rowOf(screen, QStringLiteral("Party C"))).contains(QStringLiteral("₹0.00")));

    QStringList seen = names(screen);
    for (int page = 2; page <= 3; ++page) {
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("nextButton")), Qt::LeftButton);
        settle(screen);
        EXPECT_EQ(screen->footerText(), QStringLiteral("Showing page  %1 of 3").arg(page));
        seen << names(screen);
    }
    // Seventeen parties at eight a page make 8 + 8 + 1, which leaves Ravi M alone on the last
    // page.
    EXPECT_EQ(screen->table()->rowCount(), 1);
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("nextButton")), Qt::LeftButton);
    settle(screen);
    EXPECT_EQ(screen->footerText(), QStringLiteral("Showing page  3 of 3")) << "Next does nothing on the last page";
    QStringList sorted = seen;
    sorted.sort();
    EXPECT_EQ(seen, sorted) << "ordered by name across pages";
    // With the order already checked, the count shows that no party was lost or listed twice where
    // one page ends and the next begins.
    EXPECT_EQ(seen.size(), 17);

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("prevButton")), Qt::LeftButton);
    settle(screen);
    EXPECT_EQ(screen->footerText(), QStringLiteral("Showing page  2 of 3"));

    // The search waits for a pause in typing, then shows the first page of the matches.
    QTest::keyClicks(screen->searchField(), QStringLiteral("ravi"));
    EXPECT_EQ(screen->footerText(), QStringLiteral("Showing page  2 of 3")) << "nothing before the pause";
    // The four matches fit on one page. The footer goes from page 2 of 3 to 1 of 1, so the search
    // has to return to the first page, and "ravi" has to find "Ravi" whatever the case.
    ASSERT_TRUE(waitUntil([screen] { return screen->footerText() == QStringLiteral("Showing page  1 of 1"); }));
    settle(screen);
    EXPECT_EQ(names(screen), (QStringList{QStringLiteral("Ravi A"), QStringLiteral("Ravi E"), QStringLiteral("Ravi I"),
                                          QStringLiteral("Ravi M")}));
    // The middle of a mobile number finds its party.
    typeInto(screen->searchField(), QStringLiteral("0000013"));
    // Party D was added with i = 3 and so with the number 13, and no other mobile here contains
    // 0000013.
    ASSERT_TRUE(waitUntil([screen] { return names(screen) == QStringList{QStringLiteral("Party D")}; }));
    screenshot(screen, QStringLiteral("PartyScreen-search"));
}

// A party abroad is chosen like a state: "Other Countries" is offered after the states and kept.
TEST(StatePickerTest, OffersOtherCountriesAfterTheStates) {
    // This test has no fixture, and a widget cannot be created before the application object
    // exists.
    testApp();
    StatePicker picker(QStringLiteral("Billing State"));
    QComboBox* combo = picker.combo();
    // 37 entries come before "Other Countries". The count and the position of the last entry
    // together fix where it stands.
    EXPECT_EQ(combo->count(), 38);
    EXPECT_EQ(combo->itemText(combo->count() - 1), "Other Countries");
    // Set in lower case and read back in the spelling of the list, so a stored name is matched
    // whatever its case.
    picker.setState(std::string("other countries"));
    EXPECT_EQ(picker.state(), std::optional<std::string>("Other Countries"));
}

}  // namespace
}  // namespace qv::test
