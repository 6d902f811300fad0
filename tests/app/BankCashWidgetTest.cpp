// The bank-account screen and the cash book driven through their widgets against the stand-in
// server (numbering, IFSC lookup) and a real database.
#include "ScreenTestSupport.h"
#include "services/returns/PythonReader.h"
#include "support/FixedClock.h"
#include "ScreenWindowTest.h"

#include "app/bank/BankAccountScreen.h"
#include "app/cash/CashDatePicker.h"
#include "app/cash/CashInHandPage.h"
#include "app/common/AppColors.h"
#include "app/common/DownloadsFolder.h"
#include "app/common/LabeledTextField.h"
#include "app/common/ReceiptSaver.h"
#include "app/common/SnackBar.h"
#include "app/shell/MenuBarLayout.h"
#include "base/LocalTime.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/BankRepo.h"
#include "db/posting/CashAdjustment.h"
#include "services/clients/IfscLookup.h"
#include "services/workbooks/XlsxReader.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <iostream>
#include <memory>
#include <optional>

namespace qv::test {
namespace {

class BankCashWidgetTest : public ScreenWindowTest {
protected:
    // The clock goes in before the base set-up, so that whatever is dated from there on already
    // carries the fixed time.
    void SetUp() override {
        Clock::install(&clock_);
        ScreenWindowTest::SetUp();
        StorageService::addKey(IfscLookup::kUrlKey, ServerEndpoint::url("ifsc"));
    }

    // The folder picker, the Downloads folder and its opener are shared by the whole process and
    // would leak into the next test. The clock is taken out last: it is a member of this fixture,
    // so the installed pointer must not outlive it.
    void TearDown() override {
        ReceiptSaver::setFolderPicker({});
        DownloadsFolder::setFolderForTests({});
        DownloadsFolder::setOpenerForTests({});
        ScreenWindowTest::TearDown();
        Clock::install(nullptr);
    }

    // Mid-month and mid-day, so "today" and "this month" stay put while the test runs.
    FixedClock clock_{LocalTime::at(2026, 6, 15, 12, 0)};


    // Formats through the app's own currency setting, so expectations follow the configured symbol
    // and format.
    static QString money(std::int64_t paise) { return QString::fromStdString(ConfigService::instance().addCurrency(paise)); }

    // The cast gives null for a field whose editor is not a line edit, so use it for single-line
    // fields only.
    static QLineEdit* line(LabeledTextField* field) { return qobject_cast<QLineEdit*>(field->editor()); }

    // Types like a person, one key at a time; every key reaches the field's filter and handler.
    static void type(LabeledTextField* field, const QString& text) {
        // The tests count on new text replacing the old: typing "5" over three blanks must leave
        // just "5", and typing an empty string clears the field. To add to a field's text, send
        // the keys directly instead.
        typeInto(line(field), text);
        QApplication::processEvents();
    }

    QString snack() { return SnackBar::current(window()); }

    // Takes the first column of the one row, whatever its name. The result is used without a
    // check, so the query must always give a row, as a bare COUNT does.
    static std::int64_t count(const std::string& sql, const Json& params) {
        return AppDatabase::shared().queryOne(sql, params)->begin()->get<std::int64_t>();
    }

    // Runs the page's export into `folder` as the Downloads folder; the path it opened, or nothing.
    QString exportInto(CashInHandPage* page, const QString& folder) {
        // Must be set before the click, since the export would otherwise go to the real Downloads
        // folder.
        DownloadsFolder::setFolderForTests(folder);
        auto opened = std::make_shared<QString>();
        // The opener stays installed until TearDown, after this function has returned. It
        // therefore shares ownership of the string; a reference to a local would dangle if another
        // export ran later.
        DownloadsFolder::setOpenerForTests([opened](const QString& path) {
            *opened = path;
            return true;
        });
        QTest::mouseClick(page->exportButton(), Qt::LeftButton);
        EXPECT_TRUE(waitForWorkers());
        // Stays empty when the opener was never called, so callers can tell that no file was
        // opened.
        return *opened;
    }

};

TEST_F(BankCashWidgetTest, BankAccountsAreAddedWithTheIfscLookupAndOneIsPrimary) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    const SignedUpCompany bina = ScreenTestSupport::signUp("bina", "9100000002");
    // A second company with its own primary account. It takes no part until the end, where it
    // shows that moving asha's mark leaves it alone.
    BankAccount binaFields;
    binaFields.companyId = bina.company.companyId;
    binaFields.displayName = "Bina Main";
    binaFields.isPrimary = 1;
    BankRepo::addBankAccount(BankAccount::create(binaFields));

    auto* screen = open(new BankAccountScreen(asha.company));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_NE(screen->findChild<QLabel*>(QStringLiteral("noBankAccounts")), nullptr);
    EXPECT_EQ(screen->totalLabel()->text(), money(0));
    screenshot(window(), QStringLiteral("BankAccountScreen-empty"));

    // Nothing typed: each required field says so and nothing is stored.
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_EQ(screen->displayNameField()->errorText(), "Required");
    EXPECT_EQ(screen->bankNameField()->errorText(), "Required");
    EXPECT_EQ(screen->ifscField()->errorText(), "Required");
    EXPECT_EQ(screen->accountNumberField()->errorText(), "Required");
    // Branch and UPI ID are optional, so leaving them empty brings no message.
    EXPECT_EQ(screen->branchField()->errorText(), "");
    EXPECT_EQ(screen->upiIdField()->errorText(), "");
    screenshot(window(), QStringLiteral("BankAccountScreen-required"));
    // Asks the database and not the screen, so a row stored in spite of the messages would be
    // noticed.
    EXPECT_TRUE(BankRepo::getAllBankAccounts(asha.company.companyId).empty());

    // Ten characters send nothing; the eleventh finds the branch on the stand-in server.
    type(screen->displayNameField(), QStringLiteral("Ravi & Sons"));
    type(screen->ifscField(), QStringLiteral("QVBK000000"));
    // Waiting first gives the check its meaning: a lookup wrongly sent for ten characters would
    // have been answered by now.
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(screen->bankNameField()->text(), "");
    // Sent straight to the editor, so the key is added to the ten characters already there and
    // completes the code.
    QTest::keyClicks(line(screen->ifscField()), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return screen->bankNameField()->text() == "Quorvane Demo Bank"; }));
    EXPECT_EQ(screen->branchField()->text(), "Connaught Place");
    type(screen->accountNumberField(), QStringLiteral("12-ab 34"));
    EXPECT_EQ(screen->accountNumberField()->text(), "1234") << "only digits get in";
    // Each key is judged on its own: "-" is refused, "2.55" builds up, and the third decimal is
    // refused. What is left is later stored as 255 paise.
    type(screen->openingBalanceField(), QStringLiteral("-2.555"));
    EXPECT_EQ(screen->openingBalanceField()->text(), "2.55") << "no sign, two decimals at most";
    type(screen->upiIdField(), QStringLiteral("  ravi@okbank "));
    screenshot(window(), QStringLiteral("BankAccountScreen-filled"));
    QTest::keyClick(line(screen->upiIdField()), Qt::Key_Return);  // Enter saves
    ASSERT_TRUE(waitForWorkers());
    ASSERT_EQ(screen->accounts().size(), 1u);
    // A copy, because the account list is loaded again later and this earlier state is compared
    // with it at the end.
    const BankAccount first = screen->accounts()[0];
    EXPECT_EQ(first.isPrimary, 1) << "the company's first account is its primary one";
    EXPECT_EQ(first.bankName, "Quorvane Demo Bank");
    EXPECT_EQ(first.ifsc, "QVBK0000001");
    EXPECT_EQ(first.openingBalance, 255);
    // The field was typed with blanks around the ID; saving trims them.
    EXPECT_EQ(first.upiId, "ravi@okbank");
    EXPECT_EQ(first.upiQr, "upi://pay?pa=ravi@okbank&pn=Ravi%20%26%20Sons&cu=INR");
    EXPECT_EQ(screen->displayNameField()->text(), "") << "a saved form starts again empty";
    EXPECT_EQ(screen->ifscField()->text(), "");
    EXPECT_EQ(screen->totalLabel()->text(), money(255));
    EXPECT_NE(screen->findChild<QLabel*>(QStringLiteral("primaryLabel")), nullptr);

    // An unknown code says so and leaves the typed bank name alone; a bad UPI id stops the save.
    type(screen->displayNameField(), QStringLiteral("Counter"));
    type(screen->bankNameField(), QStringLiteral("Local Bank"));
    type(screen->ifscField(), QStringLiteral("ZZZZ0000000"));
    ASSERT_TRUE(waitUntil([&] { return snack() == "Invalid IFSC code"; }));
    // A failed lookup must not clear or overwrite what the user has already entered.
    EXPECT_EQ(screen->bankNameField()->text(), "Local Bank");
    type(screen->accountNumberField(), QStringLiteral("999"));
    type(screen->upiIdField(), QStringLiteral("counter.okbank"));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_EQ(screen->upiIdField()->errorText(), "Invalid UPI ID");
    // Lets a save that was wrongly started finish, so that the count below would show it.
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(BankRepo::getAllBankAccounts(asha.company.companyId).size(), 1u);

    // With no lookup service reachable the branch is typed by hand.
    StorageService::addKey(IfscLookup::kUrlKey, "http://127.0.0.1:1/ifsc");
    // The screen is still open from before, so this also shows that the lookup address is read
    // anew for each lookup and not kept from the start.
    type(screen->ifscField(), QStringLiteral("QVBK0000002"));
    ASSERT_TRUE(waitUntil([&] { return snack() == "No internet. Enter Branch manually."; }));
    EXPECT_EQ(screen->bankNameField()->text(), "Local Bank");
    type(screen->branchField(), QStringLiteral("Market Road"));
    // Clears the bad ID left from the refused save; an empty one is allowed, and the account then
    // gets no payment link.
    type(screen->upiIdField(), QString());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    ASSERT_EQ(screen->accounts().size(), 2u);
    // Only the first account became primary by itself; a later one has to be chosen.
    EXPECT_EQ(screen->accounts()[1].isPrimary, 0);
    EXPECT_EQ(screen->accounts()[1].branch, "Market Road");
    EXPECT_FALSE(screen->accounts()[1].upiQr);
    // Unchanged, as no opening balance was typed for the second account: 255 + 0.
    EXPECT_EQ(screen->totalLabel()->text(), money(255));
    screenshot(window(), QStringLiteral("BankAccountScreen-two"));

    // "Set Primary" moves the mark within the company only, and the changed rows will sync.
    ASSERT_TRUE(clickButton(screen, QStringLiteral("Set Primary")));
    ASSERT_TRUE(waitForWorkers());
    ASSERT_EQ(screen->accounts().size(), 2u);
    EXPECT_EQ(screen->accounts()[0].isPrimary, 0);
    EXPECT_EQ(screen->accounts()[1].isPrimary, 1);
    // The account that loses the mark has changed too. Without a higher version its old primary
    // mark could stay on other devices.
    EXPECT_GT(screen->accounts()[0].syncVersion, first.syncVersion);
    EXPECT_EQ(BankRepo::getPrimaryBankAccount(asha.company.companyId)->displayName, "Counter");
    EXPECT_EQ(BankRepo::getPrimaryBankAccount(bina.company.companyId)->displayName, "Bina Main");
    // Only the account that is not primary offers the button, so with two accounts exactly one is
    // left.
    EXPECT_EQ(screen->findChildren<QPushButton*>(QStringLiteral("setPrimaryButton")).size(), 1);
    screenshot(window(), QStringLiteral("BankAccountScreen-primary"));
}

TEST_F(BankCashWidgetTest, CashAdjustmentsBookBalancedJournalsAndTheBalanceFollows) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    const std::string companyId = asha.company.companyId;
    auto* page = open(new CashInHandPage(asha.company));
    EXPECT_EQ(page->balanceLabel()->text(), money(0));
    EXPECT_TRUE(page->items().empty());
    screenshot(window(), QStringLiteral("CashInHandPage-empty"));

    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    EXPECT_EQ(page->amountField()->errorText(), "Enter amount");
    // The refused click should have started nothing, but a booking started by mistake needs time
    // to reach the database.
    ASSERT_TRUE(waitForWorkers());
    const std::string journals = "SELECT COUNT(*) FROM transactions WHERE company_id = ? AND transaction_type = 'JOURNAL'";
    // Counts journals alone, as signing up a company may leave other rows in the table.
    EXPECT_EQ(count(journals, Json::array({companyId})), 0);

    type(page->amountField(), QStringLiteral("2.50"));
    type(page->descriptionField(), QStringLiteral("Opening float"));
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    // Read straight after the click, before any waiting: the button must be off at once, not when
    // the worker gets going, or a quick second click would slip in.
    EXPECT_FALSE(page->adjustButton()->isEnabled()) << "disabled while the adjustment is booked";
    // The form is dated afresh when the booking ends: the next line stands a second later.
    clock_.advance(1000);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(snack(), "Cash Adjusted Successfully");
    // "2.50" is 250 paise, and the form starts on Cash In, so the balance rises.
    EXPECT_EQ(page->balance(), 250);
    EXPECT_EQ(page->balanceLabel()->text(), money(250));
    ASSERT_EQ(page->items().size(), 1u);
    EXPECT_TRUE(page->items()[0].cashIn);
    EXPECT_EQ(page->items()[0].description, "Opening float");
    EXPECT_EQ(page->amountField()->text(), "");
    EXPECT_EQ(page->descriptionField()->text(), "");

    // Cash out; a second click while it runs books nothing more.
    page->cashOutButton()->click();
    type(page->amountField(), QStringLiteral("1"));
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    // The third try goes by Enter, which must obey the same guard as the disabled button.
    QTest::keyClick(line(page->amountField()), Qt::Key_Return);
    ASSERT_TRUE(waitForWorkers());
    // 250 - 100: one of the three tries was booked. A second would have left 50.
    EXPECT_EQ(page->balance(), 150);
    ASSERT_EQ(page->items().size(), 2u);
    EXPECT_FALSE(page->items()[1].cashIn);
    EXPECT_EQ(page->items()[1].amount, 100);
    EXPECT_TRUE(page->cashInButton()->isChecked()) << "the form returns to Cash In";
    EXPECT_EQ(count(journals, Json::array({companyId})), 2);
    // Every journal balances, cash on one side and the equity account on the other.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT t.transaction_id FROM transactions t JOIN transaction_line l"
                    " ON l.transaction_id = t.transaction_id WHERE t.company_id = ? AND t.transaction_type = 'JOURNAL'"
                    " GROUP BY t.transaction_id HAVING SUM(l.debit_paise) = SUM(l.credit_paise) AND COUNT(*) = 2)",
                    Json::array({companyId})),
              2);
    screenshot(window(), QStringLiteral("CashInHandPage-lines"));

    // Blanks pass the form check but are no amount; a refused number books nothing either.
    type(page->amountField(), QStringLiteral("   "));
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    // Only the start of the message is fixed here; the reason after it is left open.
    EXPECT_TRUE(snack().startsWith("Cash Adjustment Failed")) << snack().toStdString();
    // The booking needs a document number from the server, so a failing answer there must stop it
    // before anything is stored.
    injectFailure("/quorvane/misc/generate-doc-number", 500);
    type(page->amountField(), QStringLiteral("5"));
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(snack(), "Cash Adjustment Failed: Failed to generate document number");
    EXPECT_EQ(page->amountField()->text(), "5") << "a failed save keeps what was typed";
    EXPECT_EQ(count(journals, Json::array({companyId})), 2);
    // Read from the database, so a page that merely kept its old figure could not hide a stray
    // booking.
    EXPECT_EQ(TransactionRepo::getTotalCashBalance(companyId), 150);
    screenshot(window(), QStringLiteral("CashInHandPage-failed"));
}

TEST_F(BankCashWidgetTest, ABalanceBelowZeroIsShownRedAndOneAboveGreen) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    auto* page = open(new CashInHandPage(asha.company));
    // A function and not a stored string, because the style changes with each new balance and has
    // to be read again.
    const auto colourOf = [&] { return page->balanceLabel()->styleSheet(); };
    page->cashOutButton()->click();
    type(page->amountField(), QStringLiteral("0.25"));
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(page->balance(), -25);
    // Spelled out instead of using money(), which fixes where the minus sign goes: after the
    // currency symbol.
    EXPECT_EQ(page->balanceLabel()->text(), QStringLiteral("₹-0.25"));
    EXPECT_TRUE(colourOf().contains(AppColors::redAccent().name())) << colourOf().toStdString();
    screenshot(window(), QStringLiteral("CashInHandPage-negative"));

    // The form went back to Cash In after the save, so this adds a rupee: -25 + 100 = 75.
    type(page->amountField(), QStringLiteral("1"));
    QTest::mouseClick(page->adjustButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(page->balance(), 75);
    EXPECT_TRUE(colourOf().contains(AppColors::green().name())) << colourOf().toStdString();
}

TEST_F(BankCashWidgetTest, TheWindowListsWholeDaysInPagesAndTheDatesMoveIt) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    const std::string companyId = asha.company.companyId;
    const std::int64_t now = Clock::now();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
    const std::int64_t monthStart = CashBookState::monthStart(now);
    // Books directly, without the page, because the adjustment form offers only days of the
    // current month. Each line is worth 100 paise.
    auto book = [&](std::int64_t date, const std::string& text) {
        CashAdjustment::book({.companyId = companyId, .cashIn = true, .amountText = "1", .description = text,
                              .entryDate = date});
    };
    // Eleven lines this month (the first at its first millisecond), one the month before.
    for (int i = 0; i < 11; ++i) book(monthStart + i, "line " + std::to_string(i));
    // One millisecond before the month begins, so it lies just outside the window. Together with
    // the first line it pins the window's start to the millisecond.
    book(monthStart - 1, "last month");

    auto* page = open(new CashInHandPage(asha.company));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    // Twelve bookings of 100 paise each, last month's included.
    EXPECT_EQ(page->balance(), 1200) << "the balance ignores the window";
    // The loader pages until the list scrolls, then on scrolling to its end.
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    // Scrolls to the end, as often as the layout needs, until `rows` lines are listed.
    const auto scrollUntil = [&](std::size_t rows) {
        // The end is sought again on every poll: new lines make the list longer, so an earlier
        // maximum is no longer the end.
        return waitUntil([&] {
            bar->setValue(bar->maximum());
            return page->items().size() >= rows && !page->isLoading();
        });
    };
    // The month opens with what last month left, then its eleven lines over two pages.
    ASSERT_TRUE(scrollUntil(12));
    // Gives one page too many the time to arrive before the exact count is taken.
    ASSERT_TRUE(waitForWorkers());
    ASSERT_EQ(page->items().size(), 12u);
    EXPECT_TRUE(page->items()[0].broughtForward);
    // Last month's single rupee, carried over as one opening line.
    EXPECT_EQ(page->items()[0].amount, 100);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(page->items()[i + 1].description, "line " + std::to_string(i));
    EXPECT_FALSE(page->hasMore());
    screenshot(window(), QStringLiteral("CashInHandPage-window"));

    // A start in the month before lists its line first; an end before the start lists nothing.
    whenModalShows([&](QDialog* dialog) {
        // The handler has to be in place before the click below, since that click brings up the
        // dialog.
        auto* picker = qobject_cast<CashDatePicker*>(dialog);
        ASSERT_NE(picker, nullptr);
        screenshot(dialog, QStringLiteral("CashDatePicker"));
        // The first addDays goes to the first of the month and the second one day further back: 15
        // June gives 1 June, then 31 May.
        picker->calendar()->setSelectedDate(today.addDays(1 - today.day()).addDays(-1));
        dialog->accept();
    });
    QTest::mouseClick(page->startDateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(scrollUntil(12));
    ASSERT_TRUE(waitForWorkers());
    // Twelve again, but made up differently: the line of last month is now listed itself, and
    // there is no opening line.
    ASSERT_EQ(page->items().size(), 12u);
    EXPECT_EQ(page->items()[0].description, "last month");
    EXPECT_FALSE(page->items()[0].broughtForward) << "nothing came before it";

    whenModalShows([&](QDialog* dialog) {
        // Two days before the first of the month is 30 May, one day before the chosen start of 31
        // May.
        qobject_cast<CashDatePicker*>(dialog)->calendar()->setSelectedDate(today.addDays(1 - today.day()).addDays(-2));
        dialog->accept();
    });
    QTest::mouseClick(page->endDateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(page->items().empty());
    EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("noCashLines")), nullptr);

    // Closing a picker changes nothing; "Reset Dates" goes back to this month.
    whenModalShows([](QDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(page->endDateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    // The window still ends before it starts, so a cancelled dialog has not touched the dates.
    EXPECT_TRUE(page->items().empty());
    QTest::mouseClick(page->resetDatesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(page->state().windowStart(), monthStart);
    ASSERT_GE(page->items().size(), 2u);
    EXPECT_EQ(page->items()[1].description, "line 0");
}

TEST_F(BankCashWidgetTest, TheWindowOpensWithTheCashItsStartFindsInHandOnThePageAndInTheExport) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    const std::string companyId = asha.company.companyId;
    const std::int64_t monthStart = CashBookState::monthStart(Clock::now());
    // The offsets used below are in milliseconds, 86400000 to the day. Two bookings fall before
    // the month and two inside it.
    const auto book = [&](std::int64_t date, bool cashIn, const std::string& amount, const std::string& text) {
        CashAdjustment::book(
            {.companyId = companyId, .cashIn = cashIn, .amountText = amount, .description = text, .entryDate = date});
    };
    book(monthStart - 20 * 86400000LL, true, "1500", "Float from the bank");
    book(monthStart - 5 * 86400000LL, false, "275.50", "Courier");
    book(monthStart + 86400000LL, true, "40", "Counter sale");
    book(monthStart + 2 * 86400000LL, false, "12", "Tea");

    window(QSize(1600, 1000));
    auto* page = open(new CashInHandPage(asha.company));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(waitForWorkers());
    // The opening line and the two bookings of this month; the two earlier ones appear only as
    // their sum.
    ASSERT_EQ(page->items().size(), 3u);
    const CashItem& opening = page->items()[0];
    EXPECT_TRUE(opening.broughtForward);
    EXPECT_EQ(opening.description, "Balance brought forward");
    // 1500.00 - 275.50 = 1224.50 rupees, which is 122450 paise. A balance above zero counts as
    // cash in.
    EXPECT_EQ(opening.amount, 122450);
    EXPECT_TRUE(opening.cashIn);
    EXPECT_EQ(opening.date, monthStart);
    EXPECT_EQ(page->items()[1].description, "Counter sale");
    const auto titles = page->findChildren<QLabel*>(QStringLiteral("cashLineTitle"));
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0]->text(), money(122450)) << "a balance, neither in nor out";
    int receipts = 0;
    // Counts the buttons that can be seen, since a line may own a receipt button and keep it
    // hidden.
    for (const QToolButton* button : page->findChildren<QToolButton*>(QStringLiteral("receiptButton")))
        receipts += button->isVisible() ? 1 : 0;
    EXPECT_EQ(receipts, 2) << "the opening line has no receipt";
    screenshot(window(), QStringLiteral("CashInHandPage-broughtForward"));

    const QString folder = QString::fromStdString((dataDir() / "out").string());
    QDir().mkpath(folder);
    const WorkbookRows rows = XlsxReader::readFirstSheetOfFile(exportInto(page, folder).toStdString());
    // The header, the opening line and two bookings.
    ASSERT_EQ(rows.size(), 4u);
    const std::string first = QDateTime::fromMSecsSinceEpoch(monthStart).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Dated on the first day of the window. Its type is empty, as it sums up earlier bookings and
    // is no transaction itself.
    EXPECT_EQ(rows[1], (std::vector<Json>{first, "Cash In", "Balance brought forward", 1224.5, ""}));
    EXPECT_EQ(rows[2][2], "Counter sale");
}

// The text of a PDF through pdftotext, or nothing when the tool is missing; a file the tool
// cannot read fails the test.
std::optional<QString> pdfText(const QString& path) {
    if (!ExternalReader::hasProgram("pdftotext")) return std::nullopt;
    QProcess tool;
    // The "-" makes the tool write the text to its standard output, where it is read below,
    // instead of into a file.
    tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(BankCashWidgetTest, LinesPrintAsReceiptsAndTheWindowExportsToAWorkbook) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    const std::string companyId = asha.company.companyId;
    const std::int64_t now = Clock::now();
    // The lines are one millisecond apart and just before now, which puts them inside the window
    // and fixes their order: "Float" first, then the tea.
    CashAdjustment::book({.companyId = companyId, .cashIn = true, .amountText = "2.50", .description = "Float",
                          .entryDate = now - 2});
    CashAdjustment::book({.companyId = companyId, .cashIn = false, .amountText = "1", .description = "Tea & snacks",
                          .entryDate = now - 1});
    const QString folder = QString::fromStdString((dataDir() / "out").string());
    QDir().mkpath(folder);
    auto* page = open(new CashInHandPage(asha.company));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    // Nothing was booked before this month, so there is no opening line and the buttons match the
    // lines one to one.
    ASSERT_EQ(page->items().size(), 2u);
    const auto receipts = page->findChildren<QToolButton*>(QStringLiteral("receiptButton"));
    ASSERT_EQ(receipts.size(), 2);

    // The receipt is named after the line's date; no folder chosen saves nothing.
    ReceiptSaver::setFolderPicker([](QWidget*) { return QString(); });
    // The second button belongs to "Tea & snacks". The message is read without waiting, so the
    // receipt has to be dealt with within the click.
    QTest::mouseClick(receipts[1], Qt::LeftButton);
    EXPECT_EQ(snack(), "Download cancelled");
    ReceiptSaver::setFolderPicker([folder](QWidget*) { return folder; });
    QTest::mouseClick(receipts[1], Qt::LeftButton);
    // The line is dated a millisecond before now, but at midday that is the same day.
    const QString date = QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd"));
    const QString receipt = folder + QStringLiteral("/receipt_") + date + QStringLiteral(".pdf");
    EXPECT_EQ(snack(), QStringLiteral("Receipt saved successfully\n") + receipt);
    QFile file(receipt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // PDF files begin with these characters, which makes this a check that needs no outside tool.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();
    if (const auto text = pdfText(receipt)) {
        // The "&" must come through as typed, and the amount is printed without a sign: "Cash Out"
        // gives the direction.
        for (const QString& expected : {QString::fromStdString(asha.company.companyName), QStringLiteral("Cash Receipt"),
                                        QStringLiteral("Date: ") + date, QStringLiteral("Tea & snacks"),
                                        QStringLiteral("Cash Out"), money(100)}) {
            EXPECT_TRUE(text->contains(expected)) << expected.toStdString() << " in " << text->toStdString();
        }
    } else {
        std::cout << "pdftotext is not installed: the receipt's text is not read back\n";
    }

    // The export lands in the Downloads folder, opens, and reads back as text cells.
    const QString opened = exportInto(page, folder);
    // An empty path would mean that nothing was opened, and the checks below would say little.
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(opened.startsWith(folder + QStringLiteral("/CashTransactions_"))) << opened.toStdString();
    EXPECT_TRUE(opened.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(snack(), QStringLiteral("Exported Excel: ") + opened);
    // The button must come back after an export, or the page could export only once.
    EXPECT_TRUE(page->exportButton()->isEnabled());
    const WorkbookRows rows = XlsxReader::readFirstSheetOfFile(opened.toStdString());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<Json>{"Date", "Type", "Description", "Amount", "Transaction Type"}));
    EXPECT_EQ(rows[1], (std::vector<Json>{date.toStdString(), "Cash In", "Float", 2.5, "JOURNAL"}));
    // One rupee out is the number -1, while the receipt shows the same amount as positive.
    EXPECT_EQ(rows[2], (std::vector<Json>{date.toStdString(), "Cash Out", "Tea & snacks", -1, "JOURNAL"}));
    screenshot(window(), QStringLiteral("CashInHandPage-exported"));

    // The sheet's name, its amounts numbers and its other cells text, as a spreadsheet program sees them.
    if (!PythonReader::has("openpyxl")) {
        std::cout << "openpyxl is not installed: the sheet name is not read back\n";
        // Ends the test as passed, so anything that does not need openpyxl has to be checked
        // before this point.
        return;
    }
    // In the fourth column every cell below the header must be a number, and every other cell must
    // be text. An empty cell is read as None and would fail, so this works only because each cell
    // here is filled.
    const Json sheet = PythonReader::run("import json, sys, openpyxl\n"
                                         "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                         "amount = lambda c: c.column == 4 and c.row > 1\n"
                                         "print(json.dumps([ws.title, all(isinstance(c.value, (int, float) if amount(c) else str)"
                                         " for r in ws.iter_rows() for c in r)]))",
                                         {opened});
    EXPECT_EQ(sheet, Json::array({"CashTransactions", true}));
}

}  // namespace
}  // namespace qv::test
