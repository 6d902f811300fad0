// The content-area screens driven through their widgets against the stand-in server.
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"
#include "support/FakeUpdateTransport.h"
#include "support/SilentServer.h"

#include "app/MainWindow.h"
#include "app/backup/BackupScreen.h"
#include "app/common/AppColors.h"
#include "app/common/SnackBar.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/invoices/AddInvoicePanel.h"
#include "app/reports/ReportScreen.h"
#include "app/ledger/LedgerScreen.h"
#include "app/settings/GeneralSettingsScreen.h"
#include "app/shell/MenuBarLayout.h"
#include "app/shell/Sidebar.h"
#include "app/sync/SyncScreen.h"
#include "db/sync/SyncRefusals.h"
#include "app/update/UpdateManager.h"
#include "base/AppVersion.h"
#include "db/masters/ConfigRepo.h"
#include "services/sync/PushBodyText.h"
#include "services/sync/SyncRunNotifier.h"
#include "services/sync/SyncApi.h"
#include "services/sync/TableMeta.h"
#include "services/update/AppUpdateService.h"

#include <algorithm>
#include <cstdlib>

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHoverEvent>
#include <QImage>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Fixture for tests of one content screen at a time. A test signs up a company, seeds rows, puts a
// screen in the window with open() and gets it back through showing(). It then waits for loading
// to end before it reads figures or texts, because the screens fill themselves from workers.
class ScreensWidgetTest : public ScreenWindowTest {
protected:
    // Gives nullptr when the content area holds another type of screen, so it doubles as a check
    // of which screen is up. The pointer belongs to the screen shown now: after the next open() it
    // has to be fetched again.
    template <typename Screen>
    Screen* showing() {
        return qobject_cast<Screen*>(window()->contentScreen());
    }

    // Formats through the same ConfigService the app uses, so the expected text follows the
    // currency settings in force. 150000 paise reads 1,500.00 with the currency symbol on the side
    // the setting asks for.
    static QString money(std::int64_t paise) {
        return QString::fromStdString(ConfigService::instance().addCurrency(paise));
    }

    // Reads the top-level rows in the order shown, so comparing the result with a QStringList
    // checks the number of rows and their order as well as the texts.
    static QStringList column(QTreeWidget* list, int c = 0) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
        return texts;
    }

};

// Two companies are seeded with different amounts, so a figure that mixed them would show: 150000
// and 40000 belong to the first, 99900 to the second. The later parts reuse the second company for
// the missing year and for the change of period.
TEST_F(ScreensWidgetTest, DashboardFiguresFollowTheCompanyAndItsYear) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    ScreenTestSupport::addParty(asha, "Mill Supply", "Supplier", 40000, 2);
    ScreenTestSupport::addInvoice(asha, "SALE", 250000);
    ScreenTestSupport::addInvoice(asha, "SALE", 50000);
    ScreenTestSupport::addInvoice(asha, "PURCHASE", 120000);
    const SignedUpCompany bina = ScreenTestSupport::signUp("bina", "9100000002");
    ScreenTestSupport::addParty(bina, "Only Customer", "Customer", 99900, 3);

    // The dashboard is given just the company and takes the year from this stored key, so the key
    // has to be set before the screen is built. Removing it further down is what brings up the
    // load error.
    StorageService::addKey("selectedFyId", asha.fyId);
    open(new DashboardScreen(asha.company));
    auto* dashboard = showing<DashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    // The figures arrive from a worker. Anything read before isLoading() turns false would not yet
    // be this company's result.
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    screenshot(window(), QStringLiteral("DashboardScreen"));
    EXPECT_EQ(dashboard->figures().receivables, 150000);
    EXPECT_EQ(dashboard->figures().payables, 40000);
    EXPECT_EQ(dashboard->figures().parties, 3) << "the cash party every company starts with counts too";
    // Three invoices were added, two SALE and one PURCHASE. The figure is 2 because the purchase
    // is not counted here; it shows up in the chart's purchases instead.
    EXPECT_EQ(dashboard->figures().invoices, 2);
    auto* receivables = dashboard->findChild<QToolButton*>(QStringLiteral("receivablesCard"));
    // The card's text begins with the amount and may carry more after it, hence a test of the
    // start and not of the whole text.
    EXPECT_TRUE(receivables->text().startsWith(money(150000))) << receivables->text().toStdString();
    // Today's invoices make one bucket of this month's trend.
    EXPECT_EQ(dashboard->chart().sales, (std::vector<DashboardState::Point>{{0, 300000}}));
    // The two sales add up to 250000 + 50000 = 300000 in bucket 0. The purchase of the same day
    // stays in its own series and does not reduce them.
    EXPECT_EQ(dashboard->chart().purchases, (std::vector<DashboardState::Point>{{0, 120000}}));

    // A company switch shows a fresh dashboard of the other company and its own year.
    StorageService::addKey("selectedFyId", bina.fyId);
    open(new DashboardScreen(bina.company));
    // The earlier pointer belonged to the screen just replaced, so it is fetched anew before
    // anything is read.
    dashboard = showing<DashboardScreen>();
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    EXPECT_EQ(dashboard->figures().receivables, 99900);
    EXPECT_EQ(dashboard->figures().payables, 0);
    // Two parties are the one added here and the cash party. The first company's three would show
    // up as a larger number.
    EXPECT_EQ(dashboard->figures().parties, 2);
    EXPECT_EQ(dashboard->figures().invoices, 0);
    EXPECT_EQ(dashboard->chart().sales, (std::vector<DashboardState::Point>{{0, 0}})) << "no invoices: one zero point";

    // Without a selected year the dashboard says so instead of spinning; Retry loads once one is set.
    StorageService::remove("selectedFyId");
    open(new DashboardScreen(bina.company));
    dashboard = showing<DashboardScreen>();
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    EXPECT_EQ(dashboard->errorText().toStdString(), "Failed to load dashboard data. Please try again.");
    screenshot(window(), QStringLiteral("DashboardScreen-error"));
    StorageService::addKey("selectedFyId", bina.fyId);
    ASSERT_TRUE(clickButton(dashboard, QStringLiteral("Retry")));
    // The workers are waited for only once isLoading() is false, as && stops at the first false
    // operand. The wait therefore ends when the reload is over and nothing it started is still
    // running.
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading() && waitForWorkers(); }));
    EXPECT_EQ(dashboard->errorText(), QString());
    EXPECT_EQ(dashboard->figures().receivables, 99900);

    // Choosing another period redraws the chart without reloading the figures.
    auto* period = dashboard->findChild<QComboBox*>(QStringLiteral("periodBox"));
    // The entry is found by its data key, not by its visible label, so a change of wording in the
    // list does not break the test.
    period->setCurrentIndex(period->findData(QStringLiteral("financialYear")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_FALSE(dashboard->isLoading());
    EXPECT_EQ(dashboard->errorText(), QString());
}

// Follows the path from a dashboard card to the ledger and back by the arrow, without going
// through the menu.
TEST_F(ScreensWidgetTest, ReceivablesCardOpensTheLedgerAndItsBackArrowReturns) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    ScreenTestSupport::addParty(asha, "Mill Supply", "Supplier", 40000, 2);
    open(new DashboardScreen(asha.company));
    auto* dashboard = showing<DashboardScreen>();
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));

    // The click is handled before mouseClick returns, and the ledger is expected in the content
    // area straight away. After this line the dashboard pointer must not be used, since its screen
    // has been replaced.
    QTest::mouseClick(dashboard->findChild<QToolButton*>(QStringLiteral("receivablesCard")), Qt::LeftButton);
    auto* ledger = showing<LedgerScreen>();
    ASSERT_NE(ledger, nullptr);
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(waitUntil([&] { return !ledger->isInitialLoading(); }));
    screenshot(window(), QStringLiteral("LedgerScreen"));
    // Only the customer is listed. The supplier's 40000 is money owed by the company and stays out
    // of the receivables.
    EXPECT_EQ(column(ledger->accountsList()), QStringList{QStringLiteral("Ravi Traders")});
    EXPECT_EQ(column(ledger->accountsList(), 1), QStringList{money(150000)});
    // No account was clicked, so the first one must have been selected by the screen itself for
    // its entries to be here. The single entry is a debit for the full 150000.
    ASSERT_EQ(ledger->ledgerList()->topLevelItemCount(), 1);
    EXPECT_EQ(ledger->ledgerList()->topLevelItem(0)->text(2), QStringLiteral("Debit: ") + money(150000));
    // The ledger was opened from a card and not from the menu, so the menu keeps marking the entry
    // the user came from.
    EXPECT_EQ(window()->selectedMenuLabel(), QStringLiteral("Dashboard"));

    ASSERT_TRUE(clickButton(ledger, QStringLiteral("←")));
    ASSERT_NE(showing<DashboardScreen>(), nullptr);
    // The dashboard shown again starts loading at once. Its workers are let finish here, so none
    // is still at work when the test is torn down.
    ASSERT_TRUE(waitForWorkers());
}

TEST_F(ScreensWidgetTest, LedgerPagesThroughEveryAccountAndSearchesInTheDatabase) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    // Names are padded to two digits, Party 01 to Party 45, and the balance is 100000 - i. Party
    // 01 has 99999 and Party 45 has 99955, so the order by falling balance is also the order by
    // name, and no two balances tie.
    for (int i = 1; i <= 45; ++i)
        ScreenTestSupport::addParty(asha, QStringLiteral("Party %1").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                                    "Customer", 100000 - i, i);
    open(new LedgerScreen(true, QStringLiteral("Accounts Receivable"), asha.company, asha.fyId));
    auto* ledger = showing<LedgerScreen>();
    ASSERT_TRUE(waitUntil([&] { return !ledger->isInitialLoading() && waitForWorkers(); }));
    QTreeWidget* accounts = ledger->accountsList();
    // At least 20 and not exactly 20: the check allows for further rows having been loaded before
    // it runs.
    EXPECT_GE(accounts->topLevelItemCount(), 20);
    EXPECT_EQ(accounts->topLevelItem(0)->text(0), QStringLiteral("Party 01")) << "largest balance first";

    // Scrolling to the end brings the next pages until the short last one.
    for (int round = 0; round < 5 && accounts->topLevelItemCount() < 45; ++round) {
        // maximum() grows as rows are added, so it is read again in each round. The loop gives up
        // after five rounds, which turns paging that has stalled into a failed count below and not
        // into an endless wait.
        accounts->verticalScrollBar()->setValue(accounts->verticalScrollBar()->maximum());
        ASSERT_TRUE(waitForWorkers());
        // The view lays out new rows from the event loop. Without this pause maximum() could still
        // be the old one in the next round, and setting the same value again would not count as
        // scrolling.
        QTest::qWait(20);
    }
    EXPECT_EQ(accounts->topLevelItemCount(), 45);
    accounts->verticalScrollBar()->setValue(accounts->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(accounts->topLevelItemCount(), 45) << "no page after the last";

    // The spaces round the text are dropped, so the search is for "Party 1". That matches Party 10
    // to Party 19, ten rows; Party 01 does not match, because a 0 follows the space there.
    typeInto(ledger->searchField(), QStringLiteral("  Party 1 "));
    ASSERT_TRUE(waitUntil([&] { return accounts->topLevelItemCount() == 10; }, 3000));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(accounts->topLevelItem(0)->text(0), QStringLiteral("Party 10"));
    EXPECT_EQ(ledger->state().search(), "Party 1");
    EXPECT_EQ(ledger->state().accountName(*ledger->state().selected()), "Party 10") << "the first match is selected";

    typeInto(ledger->searchField(), QStringLiteral("nobody"));
    // Both have to happen: the list empties and the selection goes with it. A selection left
    // behind would keep showing the entries of an account that is no longer listed.
    ASSERT_TRUE(waitUntil([&] { return accounts->topLevelItemCount() == 0 && !ledger->state().selected(); }, 3000));
    screenshot(window(), QStringLiteral("LedgerScreen-nomatch"));
}

// Both pages say how many changes wait to be sent, never "up to date" while any does, and count
// only the company's own: another company's waiting changes on this computer are not its.
TEST_F(ScreensWidgetTest, BackupAndSyncRunNowAndShowTheNewTimes) {
    // Signed up last, asha holds the session.
    const SignedUpCompany bina = ScreenTestSupport::signUp("bina", "9100000002");
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    Database& db = AppDatabase::shared();
    // Counts the whole outbox, whichever company a row belongs to. It therefore equals this
    // company's own number only while no other company has queued anything.
    const auto queued = [&db] { return db.queryOne("SELECT COUNT(*) AS n FROM sync_outbox")->at("n").get<std::int64_t>(); };
    ASSERT_EQ(queued(), 0) << "rows from the server are not queued";
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    ScreenTestSupport::addParty(asha, "Mill Supply", "Supplier", 40000, 2);
    // Taken before the other company's party is added, which is what makes it the number of this
    // company alone. It is above 2 because adding a party queues more than the party row itself.
    const std::int64_t ashaWaiting = queued();
    ASSERT_GT(ashaWaiting, 2);
    // From here the outbox holds more rows than ashaWaiting, so a page that counted all of them
    // would show a different number from the one expected below.
    ScreenTestSupport::addParty(bina, "Only Customer", "Customer", 99900, 3);
    StorageService::addKey("selectedFyId", asha.fyId);
    const QString waiting = QStringLiteral("%1 changes not yet backed up").arg(ashaWaiting);

    open(new SyncScreen(asha.company));
    EXPECT_EQ(showing<SyncScreen>()->statusText(), waiting);
    open(new BackupScreen(asha.company));
    auto* backup = showing<BackupScreen>();
    EXPECT_EQ(backup->lastText(), QStringLiteral("Last Backup: Never"));
    EXPECT_EQ(backup->statusText(), waiting);
    EXPECT_EQ(backup->endedText(), QString());
    screenshot(window(), QStringLiteral("BackupScreen-waiting"));
    QTest::mouseClick(backup->runButton(), Qt::LeftButton);
    // These checks come before any wait for the workers, so the button, its text, the status line
    // and the bar must all change within the click itself and not when the run reports back.
    EXPECT_FALSE(backup->runButton()->isEnabled());
    EXPECT_EQ(backup->runButton()->text(), QStringLiteral("Backup In Progress"));
    EXPECT_EQ(backup->statusText(), QStringLiteral("Backup in Progress..."));
    EXPECT_TRUE(backup->busyBar()->isVisible());
    backup->runNow();  // a second press while busy starts nothing
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(backup->runButton()->isEnabled());
    EXPECT_NE(backup->lastText(), QStringLiteral("Last Backup: Never"));
    // The time shown has to be the stored push time of this company, put through the same
    // formatter, and not simply the moment the page noticed the end.
    EXPECT_EQ(backup->lastText(), QString::fromStdString("Last Backup: " + ManualRunState::formatStamp(
                                                                               SyncState::getLastPushedAt(asha.company.companyId))));
    // A run that succeeds raises no snack bar; the status line and the two time lines tell the
    // result.
    EXPECT_EQ(SnackBar::current(backup), QString());
    EXPECT_FALSE(backup->busyBar()->isVisible());
    EXPECT_TRUE(backup->endedText().startsWith(QStringLiteral("Backup ended: "))) << backup->endedText().toStdString();
    EXPECT_EQ(backup->statusText(), QStringLiteral("All Data is Up to Date"));
    screenshot(window(), QStringLiteral("BackupScreen"));

    open(new SyncScreen(asha.company));
    auto* sync = showing<SyncScreen>();
    // Sync Now has not been pressed yet in this test, but a pull time is already stored by then,
    // so the page must not say Never.
    EXPECT_TRUE(sync->lastText().startsWith(QStringLiteral("Last sync: "))) << sync->lastText().toStdString();
    EXPECT_NE(sync->lastText(), QStringLiteral("Last sync: Never"));
    QTest::mouseClick(sync->runButton(), Qt::LeftButton);
    EXPECT_EQ(sync->statusText(), QStringLiteral("Syncing…"));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(sync->statusText(), QStringLiteral("All data is up to date"));
    // The sync page shows the last pull, while the backup page above shows the last push. The two
    // times are stored separately for each company.
    EXPECT_EQ(sync->lastText(), QString::fromStdString("Last sync: " + ManualRunState::formatStamp(
                                                                           SyncState::getLastPulledAt(asha.company.companyId))));
    screenshot(window(), QStringLiteral("SyncScreen"));
}

// A sync still waiting on a server that says nothing goes on when its page is left: the page
// opened again shows it running, with Sync Now held, until it ends, and then how it ended.
TEST_F(ScreensWidgetTest, TheSyncPageOpenedAgainShowsASyncStillRunningUntilItEnds) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    // The page is opened while the normal server still answers, and the address is changed only
    // afterwards. What hangs on the silent server is then the sync and not the loading of the
    // page.
    open(new SyncScreen(asha.company));
    auto silent = std::make_unique<SilentServer>();
    ServerEndpoint::setBaseUrl(silent->origin);
    QTest::mouseClick(showing<SyncScreen>()->runButton(), Qt::LeftButton);
    const std::string companyId = asha.company.companyId;
    // The page may be left only once the run is registered under the company's id. Leaving earlier
    // could test a page opened before there was any sync to show.
    ASSERT_TRUE(waitUntil([&] { return SyncRunNotifier::instance().isRunning(companyId); }));

    // Left for the backup page and opened again while the server is silent; pages are not waited
    // for here, their workers wait behind the sync.
    window()->changeScreen(new BackupScreen(asha.company));
    QApplication::processEvents();
    window()->changeScreen(new SyncScreen(asha.company));
    auto* sync = showing<SyncScreen>();
    ASSERT_NE(sync, nullptr);
    // This page object is new and its button was never pressed, so its busy state can come only
    // from a record kept outside the page. SyncRunNotifier, asked above by company id, holds such
    // a record.
    EXPECT_EQ(sync->statusText(), QStringLiteral("Syncing…"));
    EXPECT_FALSE(sync->runButton()->isEnabled());
    EXPECT_TRUE(sync->busyBar()->isVisible());
    screenshot(window(), QStringLiteral("SyncScreen-still-running"));

    // The server goes: the sync fails, and the page says so and lets a sync start again.
    silent.reset();
    // Destroying the server ends the connection the sync is waiting on. The limit is generous
    // because the failure has to pass from the network through the sync's worker to the page.
    ASSERT_TRUE(waitUntil([&] { return !sync->busy(); }, 20000)) << "the page never heard the sync end";
    EXPECT_TRUE(sync->statusText().startsWith(QStringLiteral("Sync failed"))) << sync->statusText().toStdString();
    EXPECT_TRUE(sync->runButton()->isEnabled());
    EXPECT_FALSE(sync->busyBar()->isVisible());
    // The server is made reachable before the remaining workers are waited for. Those queued
    // behind the sync get their turn only now.
    setServerReachable(true);
    ASSERT_TRUE(waitForWorkers());
}

// A run the server refused is reported as failed, in words and without the server's own text,
// never as "up to date", and the last time shown stays the old one.
TEST_F(ScreensWidgetTest, ARefusedBackupOrSyncSaysItFailed) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    // The count of 2 is one failure for the backup and one for the sync. It also shows that a run
    // does not repeat a refused push by itself: a second attempt inside the backup would use up
    // both, and the sync below would succeed.
    ScreenTestSupport::post("test/fail", Json{{"path", "/quorvane/sync/push"}, {"status", 503}, {"count", 2}});

    open(new BackupScreen(asha.company));
    auto* backup = showing<BackupScreen>();
    QTest::mouseClick(backup->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    const QString failure = QStringLiteral("Backup failed: The server is busy or unavailable; try again later");
    EXPECT_EQ(SnackBar::current(backup), failure);
    // The last-backup line moves only on success, while the "Backup ended" line checked below is
    // filled after a failed run too.
    EXPECT_EQ(backup->lastText(), QStringLiteral("Last Backup: Never"));
    // The status line keeps telling the failure once the snack bar is gone, until a run succeeds.
    ASSERT_TRUE(waitUntil([&] { return SnackBar::current(backup).isEmpty(); }, 8000));
    EXPECT_EQ(backup->statusText(), failure);
    EXPECT_TRUE(backup->endedText().startsWith(QStringLiteral("Backup ended: ")));
    screenshot(window(), QStringLiteral("BackupScreen-failed"));

    open(new SyncScreen(asha.company));
    auto* sync = showing<SyncScreen>();
    QTest::mouseClick(sync->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    const QString syncFailure = QStringLiteral("Sync failed: The server is busy or unavailable; try again later");
    EXPECT_EQ(SnackBar::current(sync), syncFailure);
    EXPECT_EQ(sync->statusText(), syncFailure);
    screenshot(window(), QStringLiteral("SyncScreen-failed"));
    // Both injected failures are spent: the next run goes through and the line says so.
    QTest::mouseClick(sync->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(sync->statusText(), QStringLiteral("All data is up to date"));
}

// Another machine stored a customer of the same name first: the sync goes on, and the screen
// lists the local one as not backed up, with the server's reason and what to do.
TEST_F(ScreensWidgetTest, ARowTheServerRefusedIsListedOnTheSyncScreenWithItsReason) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 0, 1);
    Database& db = AppDatabase::shared();
    // A copy of the local row serves as the other machine's row, so every column has a valid value
    // and only those that must differ are changed. The query is dereferenced at once, which relies
    // on the party having just been added.
    Json theirs = *db.queryOne("SELECT * FROM party WHERE party_name = 'Ravi Traders'");
    // With another id and another mobile number the two rows are different parties, and the name
    // is what they still clash on. That is the clash the expected reason names.
    theirs["party_id"] = "from-another-machine";
    theirs["party_mobile"] = "9899999999";
    // The row must point to an account of the company. The cash account is used because the local
    // party's own account belongs to the record that has yet to be sent.
    theirs["account_id"] = db.queryOne("SELECT account_id FROM account WHERE account_code = 'CASH' AND company_id = ?",
                                       Json::array({asha.company.companyId}))->at("account_id");
    // The page carries a device id of its own, so the server takes the row as coming from another
    // machine and not from this one.
    PushBodyText page(asha.company.companyId, "DEV-OTHER");
    page.add(TableMeta::require("party"), theirs);
    // Sent directly and before the screen is opened, so the name is already taken when the local
    // party is pushed. The page is moved into the call and must not be used afterwards.
    SyncApi::instance().pushPage(std::move(page));

    open(new SyncScreen(asha.company));
    auto* sync = showing<SyncScreen>();
    // Nothing is listed yet: the clash is known only to the server until this computer pushes its
    // own row.
    EXPECT_TRUE(sync->issueLines().isEmpty());
    QTest::mouseClick(sync->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    // The list is loaded after the run has ended, so the end of the workers alone does not
    // guarantee that its lines are there.
    ASSERT_TRUE(waitUntil([&] { return !sync->issueLines().isEmpty(); }, 5000));
    // Looks for one line among possibly several, since other rows may be listed beside the party.
    // The status check below takes its number from the list for the same reason.
    EXPECT_TRUE(sync->issueLines().contains(QStringLiteral(
        "Party \"Ravi Traders\" — Not backed up: Another party already has party name \"Ravi Traders\"")))
        << sync->issueLines().join(QStringLiteral("\n")).toStdString();
    // A refused row does not make the run a failed one, so there is no snack bar of the kind a 503
    // brings up.
    EXPECT_EQ(SnackBar::current(sync), QString());
    // Never up to date while a row is listed: the line counts them.
    const qsizetype listed = sync->issueLines().size();
    const QString notSynced =
        listed == 1 ? QStringLiteral("1 row not synced") : QStringLiteral("%1 rows not synced").arg(listed);
    EXPECT_EQ(sync->statusText(), notSynced);
    screenshot(window(), QStringLiteral("SyncScreen-refused"));

    // The backup screen counts the same rows, never "All Data is Up to Date" beside them.
    open(new BackupScreen(asha.company));
    auto* backup = showing<BackupScreen>();
    ASSERT_TRUE(waitUntil([&] { return backup->statusText() == notSynced; }, 5000)) << backup->statusText().toStdString();
    screenshot(window(), QStringLiteral("BackupScreen-refused"));
}

// Tens of thousands of listed rows once froze the screen: it lists a page at a time, counts all.
TEST_F(ScreensWidgetTest, TheSyncScreenListsRowsNotSyncedAPageAtATime) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    Database& db = AppDatabase::shared();
    // Two full pages and 50 rows more, so the last page is a short one and the button has to be
    // pressed exactly twice to reach the end.
    constexpr int kRefused = 2 * SyncScreen::kIssuesPerPage + 50;
    // One transaction for all the rows: they are committed once and not thousands of times, and a
    // reader sees either none or all of them.
    db.inTransaction([&](Txn& txn) {
        for (int i = 0; i < kRefused; ++i) {
            // Each row gets its own id, p0, p1 and so on, so that every one counts as a separate
            // refusal.
            SyncRefusals::record(txn, asha.company.companyId, "party", "p" + std::to_string(i), "Refused", i);
        }
    });
    open(new SyncScreen(asha.company));
    auto* sync = showing<SyncScreen>();
    ASSERT_TRUE(waitUntil([&] { return !sync->issueLines().isEmpty(); }, 5000));
    auto* more = sync->findChild<QPushButton*>(QStringLiteral("syncIssuesMore"));
    ASSERT_NE(more, nullptr);
    auto* heading = sync->findChild<QLabel*>(QStringLiteral("syncIssuesHeading"));
    // The heading gives the full number although only the first page is listed at this point.
    EXPECT_EQ(heading->text(), QStringLiteral("Not synced (%1)").arg(kRefused));
    // The list must have exactly these lengths in turn. A press that loaded two pages at once
    // would jump past the expected size and the wait would run out. The button is pressed after
    // the first two lengths and must be hidden at the third, when nothing is left to list.
    for (const int listed : {SyncScreen::kIssuesPerPage, 2 * SyncScreen::kIssuesPerPage, kRefused}) {
        ASSERT_TRUE(waitUntil([&] { return sync->issueLines().size() == listed; }, 5000)) << sync->issueLines().size();
        EXPECT_EQ(more->isVisible(), listed < kRefused);
        if (listed < kRefused) QTest::mouseClick(more, Qt::LeftButton);
    }
    EXPECT_EQ(sync->statusText(), QStringLiteral("%1 rows not synced").arg(kRefused));
}

// A posting made here lost to another computer's posting of the same sale and was undone: the
// sync screen tells it with the number that went, apart from the rows not synced, and the data is
// up to date all the same.
TEST_F(ScreensWidgetTest, TheSyncScreenTellsAPostingUndoneApartFromRowsNotSynced) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    // The record is written straight into the table, so the screen is tested on its own, without
    // two computers posting against each other.
    AppDatabase::shared().execute(
        "INSERT INTO sync_outbox_lost_posting (table_name, doc_id, company_id, doc_type, doc_number, party_name, "
        "undone_at) VALUES ('invoice', 'd1', ?, 'SALE', 'INV/0002', 'Ravi Traders', 1)",
        Json::array({asha.company.companyId}));
    open(new SyncScreen(asha.company));
    auto* sync = showing<SyncScreen>();
    ASSERT_TRUE(waitUntil([&] { return !sync->issueLines().isEmpty(); }, 5000));
    // The whole list is compared, not just searched, so an extra line such as the same invoice
    // listed as a row not synced would fail too.
    EXPECT_EQ(sync->issueLines(),
              QStringList{QStringLiteral("Sale invoice INV/0002 (Ravi Traders) — Posting undone: Another computer "
                                         "posted it first, and that posting stands. This computer's posting was "
                                         "undone: its vouchers and stock were taken back, and the number INV/0002 is "
                                         "left unused")});
    EXPECT_EQ(sync->findChild<QLabel*>(QStringLiteral("syncIssuesHeading"))->text().toStdString(),
              "Postings undone (1)");
    EXPECT_FALSE(sync->findChild<QLabel*>(QStringLiteral("syncIssuesHint"))->isVisible())
        << "how to fix a row not synced, shown for a posting nothing is left to do about";
    // An undone posting leaves nothing to send, so it does not count towards the rows not synced.
    EXPECT_EQ(sync->statusText().toStdString(), "All data is up to date");
    screenshot(window(), QStringLiteral("SyncScreen-posting-undone"));

    // Beside a row not synced, each is counted under its own heading, the row once.
    AppDatabase::shared().inTransaction([&](Txn& txn) {
        SyncRefusals::record(txn, asha.company.companyId, "party", "p1", "Refused", 1);
    });
    // The screen is opened anew so that it loads both records. Two lines are expected: the refused
    // row and the undone posting from before.
    open(new SyncScreen(asha.company));
    sync = showing<SyncScreen>();
    ASSERT_TRUE(waitUntil([&] { return sync->issueLines().size() == 2; }, 5000)) << sync->issueLines().size();
    EXPECT_EQ(sync->findChild<QLabel*>(QStringLiteral("syncIssuesHeading"))->text().toStdString(),
              "Not synced (1) · Postings undone (1)");
    EXPECT_TRUE(sync->findChild<QLabel*>(QStringLiteral("syncIssuesHint"))->isVisible());
    // Two lines are listed but one row is counted, because the undone posting stays out of this
    // number.
    EXPECT_EQ(sync->statusText().toStdString(), "1 row not synced");
}

TEST_F(ScreensWidgetTest, ASavedSettingIsStoredAndAppliedAtOnce) {
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    // The screen is a window of its own here, living on the stack and not placed with open(). That
    // is why the screenshots, the button search and the snack bar are all given &settings.
    GeneralSettingsScreen settings(asha.company);
    settings.resize(1100, 720);
    settings.show();
    ASSERT_TRUE(waitUntil([&] { return !settings.isLoading(); }));
    screenshot(&settings, QStringLiteral("GeneralSettingsScreen"));

    // An edit on one tab survives a visit to another.
    auto* logo = settings.tabPage()->findChild<QCheckBox*>(QStringLiteral("invoice_show_logo"));
    ASSERT_NE(logo, nullptr);
    QTest::mouseClick(logo, Qt::LeftButton);
    settings.selectTab(9);
    auto* position = settings.tabPage()->findChild<QComboBox*>(QStringLiteral("ui_currency_symbol_position"));
    auto* theme = settings.tabPage()->findChild<QComboBox*>(QStringLiteral("ui_theme_color"));
    ASSERT_NE(position, nullptr);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(position->currentText(), QStringLiteral("Before"));
    EXPECT_EQ(theme->currentText(), QStringLiteral("Teal"));
    screenshot(&settings, QStringLiteral("GeneralSettingsScreen-ui"));
    position->setCurrentIndex(position->findText(QStringLiteral("After")));
    // setCurrentIndex() does not emit activated, which Qt sends only when a user picks an entry.
    // It is sent by hand so that the form takes this as an edit; without it the new value might
    // never reach the save.
    emit position->activated(position->currentIndex());
    theme->setCurrentIndex(theme->findText(QStringLiteral("Blue")));
    emit theme->activated(theme->currentIndex());
    settings.selectTab(0);
    EXPECT_TRUE(settings.tabPage()->findChild<QCheckBox*>(QStringLiteral("invoice_show_logo"))->isChecked());
    EXPECT_EQ(ConfigService::instance().getValue("invoice_show_logo"), "false") << "nothing stored before saving";

    // Back to the tab with the two combo boxes, because Save Changes writes only the tab being
    // shown. Saving from tab 0 would store the logo setting instead.
    settings.selectTab(9);
    ASSERT_TRUE(clickButton(&settings, QStringLiteral("Save Changes")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(SnackBar::current(&settings), QStringLiteral("Settings Saved Successfully"));
    EXPECT_EQ(ConfigService::instance().getValue("ui_currency_symbol_position"), "After");
    EXPECT_EQ(AppColors::ui(), QColor(0x21, 0x96, 0xF3));
    EXPECT_TRUE(ConfigService::instance().addCurrency(150000).ends_with("₹"));
    // Read from the repository and not from ConfigService, so the value is known to be in the
    // database and not just in the values held in memory.
    const auto stored = ConfigRepo::getConfigByCategory("ui", asha.company.companyId);
    const auto row = std::find_if(stored.begin(), stored.end(), [](const ConfigModel& r) { return r.key == "ui_theme_color"; });
    ASSERT_NE(row, stored.end());
    EXPECT_EQ(row->value, "Blue");
    // Saving raises the row's version above 1, so the change can be told apart from the value the
    // company started with.
    EXPECT_GT(row->syncVersion, 1);
    EXPECT_EQ(ConfigService::instance().getValue("invoice_show_logo"), "false") << "only the saved tab is written";

    // The next screen shows amounts the new way.
    open(new DashboardScreen(asha.company));
    auto* dashboard = showing<DashboardScreen>();
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    // 150000 paise are 1,500.00, now with the symbol behind the amount. Written out in full and
    // not through money(), which would follow whatever the setting happened to be.
    EXPECT_TRUE(dashboard->findChild<QToolButton*>(QStringLiteral("receivablesCard"))->text().startsWith(
        QStringLiteral("1,500.00₹")));
}

// Runs the update flow with a fake transport, a fake launcher and an exit handler that sets a
// flag. No installer is started and the test process does not end, yet the check, the download,
// the verification and the delay before the exit can all be watched.
class UpdateFlowTest : public ScreensWidgetTest {
protected:
    // The base is set up first because dataDir() is needed for the download folder. The exit
    // handler keeps a pointer to this fixture, and the service is given pointers to its members,
    // so TearDown has to take them back.
    void SetUp() override {
        ScreensWidgetTest::SetUp();
        AppUpdateService::install(&transport, &launcher);
        AppUpdateService::setDownloadRoot(dataDir() / "cache");
        UpdateManager::setExitHandler([this] { exited = true; });
    }
    // Everything is taken back before the base is torn down and the members are destroyed. An exit
    // handler left in place would write to a fixture that no longer exists.
    void TearDown() override {
        UpdateManager::setExitHandler({});
        AppUpdateService::install(nullptr, nullptr);
        AppUpdateService::setDownloadRoot({});
        ScreensWidgetTest::TearDown();
    }

    // Makes the transport announce version 1.3.0, which has to be newer than the running version
    // to be offered. The digest decides the outcome: kDigest lets the installer pass verification,
    // any other makes it fail.
    void offer(const std::string& digest) {
        transport.answerManifest(Json{{"version", "1.3.0"},
                                      {"url", "https://dl.quorvane.com/QuorvaneSetup.exe"},
                                      {"release_notes", "Faster reports"},
                                      {"sha256", digest}}
                                     .dump());
    }

    // The titles of the modal dialogs that opened while `action` ran, each closed unanswered.
    static QStringList questionsWhile(const std::function<void()>& action) {
        // A modal dialog runs its own event loop, in which the timer goes on firing. Each tick
        // notes the title of the dialog on top and rejects it, so `action` is never left blocked
        // on a question. The action must let events run, or no tick comes.
        QStringList titles;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&titles] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                titles << dialog->windowTitle();
                dialog->reject();
            }
        });
        watch.start(10);
        action();
        return titles;
    }

    // The digest of FakeUpdateTransport's body.
    static constexpr const char* kDigest = "e34210a6de4f653edf588301431c3d69a633638cbf587345cc50a7fed9f38f4c";

    // The service works on these very objects, so a test can set the next answer or read what was
    // started while the flow is running.
    FakeUpdateTransport transport;
    FakeInstallerLauncher launcher;
    bool exited = false;
};

TEST_F(UpdateFlowTest, AManualCheckSaysUpToDateOrThatTheCheckFailed) {
    window();
    transport.answerManifest(Json{{"version", AppVersion::current()}, {"url", "https://dl.quorvane.com/s.exe"}}.dump());
    // The answer is arranged before the check starts. The dialog opens while the workers are
    // waited for and would otherwise hold the test there.
    answerNextDialog(QStringLiteral("OK"));
    // The second argument tells a check the user asked for, which reports its result in a dialog,
    // from the automatic one, which stays quiet unless there is an update to offer.
    UpdateManager::checkAndHandleUpdate(window(), true);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("App is up to date"))) << lastDialogText_.toStdString();

    transport.answerManifest("", 503);
    // Cleared so that the text of the first dialog cannot pass for that of the second. The last
    // check below would otherwise find the old "up to date".
    lastDialogText_.clear();
    answerNextDialog(QStringLiteral("OK"));
    UpdateManager::checkAndHandleUpdate(window(), true);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Update check failed"))) << lastDialogText_.toStdString();
    EXPECT_FALSE(lastDialogText_.contains(QStringLiteral("up to date")));

    // The automatic check says nothing either way.
    UpdateManager::checkAndHandleUpdate(window(), false);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// One offer goes through three checks: the automatic one answered Later, a second automatic one
// that must stay silent, and a manual one that is accepted and leads to the start of the
// installer.
TEST_F(UpdateFlowTest, AnOfferedUpdateIsAskedOnceADayAndInstalledWhenVerified) {
    window();
    offer(kDigest);
    answerNextDialog(QStringLiteral("Later"));
    UpdateManager::checkAndHandleUpdate(window(), false);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Update Available (1.3.0)")));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Faster reports")));
    EXPECT_TRUE(StorageService::getInt("last_update_prompt").has_value()) << "Later still stores the prompt time";

    // Within the day the automatic check does not ask again; a manual one does. The question would
    // open as the check's answer is delivered, so none open by then is none at all.
    EXPECT_EQ(questionsWhile([&] {
                  // Should a question open after all, questionsWhile closes it and returns its
                  // title, so the test fails with that title and does not hang.
                  UpdateManager::checkAndHandleUpdate(window(), false);
                  ASSERT_TRUE(waitForWorkers());
              }),
              QStringList());

    answerNextDialog(QStringLiteral("Update"));
    UpdateManager::checkAndHandleUpdate(window(), true);
    // The start comes only after the download and the verification, which go on after the dialog
    // has closed, so it is waited for on the launcher's own record.
    ASSERT_TRUE(waitUntil([&] { return !launcher.started.empty(); }));
    ASSERT_TRUE(waitForWorkers());
    // The first 14 characters are "QuorvaneSetup_", underscore included. What follows in the file
    // name is left open.
    EXPECT_EQ(launcher.started[0].filename().string().substr(0, 14), "QuorvaneSetup_");
    EXPECT_FALSE(exited) << "the program waits before it ends";
    // The limit is the program's own delay plus 1500 ms for a slow machine. Together with the
    // check above it shows that the exit comes late, but does come.
    EXPECT_TRUE(waitUntil([&] { return exited; }, UpdateManager::kExitDelayMs + 1500));
}

TEST_F(UpdateFlowTest, AnInstallerThatDoesNotMatchItsDigestIsNotStarted) {
    window();
    // As long as a SHA-256 digest in hex, so it is refused for not matching the downloaded body
    // and not for its form.
    offer(std::string(64, '0'));
    answerNextDialog(QStringLiteral("Update"));
    UpdateManager::checkAndHandleUpdate(window(), true);
    ASSERT_TRUE(waitUntil([&] { return !SnackBar::current(window()).isEmpty(); }));
    screenshot(window(), QStringLiteral("UpdateFailed"));
    EXPECT_TRUE(SnackBar::current(window()).contains(QStringLiteral("Installer verification failed")))
        << SnackBar::current(window()).toStdString();
    EXPECT_TRUE(launcher.started.empty());
    // A verified installer ends the program this long after it is started; a refused one never does.
    EXPECT_FALSE(waitUntil([&] { return exited; }, UpdateManager::kExitDelayMs + 500));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The same screens reached the way a person reaches them: through the real main window.
class ScreensInMainWindowTest : public ScreensWidgetTest {
protected:
    // Returns the menu page once it is settled and no task is pending, or nullptr when it never
    // appears, which callers must check. The window stays the caller's and has to outlive the
    // page. The polling lambda assigns `main` on each try, so the last value is what the wait
    // ended on.
    MenuBarLayout* startMainWindow(MainWindow& window) {
        window.resize(1200, 780);
        window.show();
        window.start();
        MenuBarLayout* main = nullptr;
        waitUntil([&] { return (main = qobject_cast<MenuBarLayout*>(window.currentPage())) != nullptr; });
        if (main == nullptr) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return main->isSettled() && AsyncTask::pending() == 0; }, 15000));
        return main;
    }
};

TEST_F(ScreensInMainWindowTest, SidebarOpensTheScreensAndASavedSettingShowsAfterGoingBack) {
    // Signing up leaves a session behind, which is why the main window started below can go on to
    // the menu page without anyone logging in.
    const SignedUpCompany asha = ScreenTestSupport::signUp("asha", "9100000001");
    ScreenTestSupport::addParty(asha, "Ravi Traders", "Customer", 150000, 1);
    MainWindow window;
    MenuBarLayout* main = startMainWindow(window);
    ASSERT_NE(main, nullptr);
    auto* dashboard = qobject_cast<DashboardScreen*>(main->contentScreen());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    EXPECT_EQ(dashboard->figures().receivables, 150000);
    screenshot(&window, QStringLiteral("MainWindow-DashboardScreen"));
    const QList<QLabel*> labels = dashboard->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("Dashboard"); }))
        << "the title is spelt right";

    // The three quick actions; "View Reports" opens the reports in place of the dashboard.
    auto* viewReports = dashboard->findChild<QToolButton*>(QStringLiteral("viewReportsAction"));
    ASSERT_NE(viewReports, nullptr);
    EXPECT_EQ(viewReports->text(), QStringLiteral("View Reports"));
    QTest::mouseClick(viewReports, Qt::LeftButton);
    EXPECT_NE(qobject_cast<ReportScreen*>(main->contentScreen()), nullptr);
    ASSERT_TRUE(waitForWorkers());
    // "New Invoice" opens a new sale invoice, "Backup Data" the backup screen.
    const auto quickAction = [&](const char* name) {
        main->chooseMenu(QStringLiteral("Dashboard"));
        auto* shown = qobject_cast<DashboardScreen*>(main->contentScreen());
        EXPECT_NE(shown, nullptr);
        auto* button = shown ? shown->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        if (button) QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitForWorkers());
        return main->contentScreen();
    };
    auto* invoice = qobject_cast<AddInvoicePanel*>(quickAction("newInvoiceAction"));
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->state().docType(), "SALE");
    EXPECT_FALSE(invoice->state().invoice().has_value()) << "a new invoice";
    EXPECT_NE(qobject_cast<BackupScreen*>(quickAction("backupAction")), nullptr);

    main->chooseMenu(QStringLiteral("Backup"));
    ASSERT_NE(qobject_cast<BackupScreen*>(main->contentScreen()), nullptr);
    main->chooseMenu(QStringLiteral("Sync"));
    ASSERT_NE(qobject_cast<SyncScreen*>(main->contentScreen()), nullptr);
    ASSERT_TRUE(waitForWorkers());

    main->handleSettingsAction(QStringLiteral("general"));
    // The settings take the place of the whole page and not of the content area, so they are found
    // through the window and not through `main`.
    auto* settings = qobject_cast<GeneralSettingsScreen*>(window.currentPage());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !settings->isLoading(); }));
    settings->selectTab(9);
    auto* position = settings->tabPage()->findChild<QComboBox*>(QStringLiteral("ui_currency_symbol_position"));
    ASSERT_NE(position, nullptr);
    position->setCurrentIndex(position->findText(QStringLiteral("After")));
    emit position->activated(position->currentIndex());
    ASSERT_TRUE(clickButton(settings, QStringLiteral("Save Changes")));
    ASSERT_TRUE(waitForWorkers());
    screenshot(&window, QStringLiteral("MainWindow-GeneralSettingsScreen"));

    // Going back builds a new menu page. `main` is compared only as an address from here on and
    // not used, since the page it pointed to may be gone. The new page must also be settled before
    // its dashboard is read.
    ASSERT_TRUE(clickButton(settings, QStringLiteral("←")));
    MenuBarLayout* fresh = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        fresh = qobject_cast<MenuBarLayout*>(window.currentPage());
        return fresh != nullptr && fresh != main && fresh->isSettled() && AsyncTask::pending() == 0;
    }, 15000));
    dashboard = qobject_cast<DashboardScreen*>(fresh->contentScreen());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    EXPECT_TRUE(dashboard->findChild<QToolButton*>(QStringLiteral("receivablesCard"))->text().startsWith(
        QStringLiteral("1,500.00₹")));
}

// Pixels of `button`, drawn in its window over what is behind it, that stand out from the most
// common colour round its icon: none for a blank button.
int markedPixels(QToolButton* button) {
    QWidget* window = button->window();
    // Grabs the window and not the button, so that a button with a transparent ground is pictured
    // on what its parents paint behind it. mapTo() turns the button's corner into window
    // coordinates.
    const QImage image = window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size())).toImage();
    // An area of the icon's size, centred on the button and cut to the picture, so that borders
    // and rounded corners are not counted as part of the icon.
    QRect inner(QPoint(0, 0), button->iconSize());
    inner.moveCenter(image.rect().center());
    inner &= image.rect();
    QMap<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) ++counts[image.pixel(x, y)];
    // Finds the most frequent colour. The start value normally has no entry, and value() then
    // gives 0, so the first colour takes its place. With 350 pixels of ground and 50 of icon, the
    // ground ends up here. Of two equally frequent colours the first in key order stays.
    QRgb behind = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(behind)) behind = it.key();
    int marked = 0;
    // Lightness runs from 0 to 255. On a ground of 240, an icon pixel of 60 differs by 180 and
    // counts, while a soft edge of 200 differs by 40 and does not. The comparison works both ways,
    // so light icons on a dark ground are counted as well.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (std::abs(QColor(it.key()).lightness() - QColor(behind).lightness()) > 60) marked += it.value();
    return marked;
}

// Settings, Business Profile and Logout are behind the vertical dots, and the sidebar folds with its
// toggle: both buttons show their pictures at a laptop's 1366x768, in a large and in a narrow
// window, with the sidebar open and collapsed.
TEST_F(ScreensInMainWindowTest, TheSettingsMenuAndTheSidebarToggleShowTheirIconsAtEverySize) {
    ScreenTestSupport::signUp("icons", "9100000031");
    MainWindow window;
    MenuBarLayout* main = startMainWindow(window);
    ASSERT_NE(main, nullptr);
    auto* settings = main->findChild<QToolButton*>(QStringLiteral("settingsButton"));
    auto* toggle = main->findChild<QToolButton*>(QStringLiteral("sidebarToggle"));
    auto* sidebar = main->findChild<Sidebar*>();
    ASSERT_TRUE(settings != nullptr && toggle != nullptr && sidebar != nullptr);
    for (const QSize& at : {QSize(1366, 768), QSize(1920, 1080), QSize(560, 700)}) {
        for (const bool collapsed : {false, true}) {
            // The fold and the size are both set before events are processed, so the pictures are
            // taken after the layout has followed and not from the old one.
            sidebar->setCollapsed(collapsed);
            window.resize(at);
            QApplication::processEvents();
            const std::string where = std::to_string(at.width()) + (collapsed ? " collapsed" : " open");
            for (QToolButton* button : {settings, toggle}) {
                EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString() << " at " << where;
                // A blank button gives 0, so a limit of 20 pixels asks for a visible picture
                // without depending on its exact shape. A non-null icon alone would not show that
                // it is drawn in a colour that stands out.
                EXPECT_GT(markedPixels(button), 20) << button->objectName().toStdString() << " at " << where;
            }
        }
    }
    window.resize(1366, 768);
    QApplication::processEvents();
    auto* topBar = main->findChild<QFrame*>(QStringLiteral("topBar"));
    screenshot(topBar, QStringLiteral("MenuBarLayout-top-bar-1366x768"));
    screenshot(&window, QStringLiteral("MainWindow-sidebar-collapsed-1366x768"));
    sidebar->setCollapsed(false);
    QApplication::processEvents();
    screenshot(&window, QStringLiteral("MainWindow-sidebar-open-1366x768"));

    // Under the pointer, pressed, after a dialog from the dots menu has closed or a click has
    // collapsed the sidebar (the pointer still on the button), and in dark mode: each state shows
    // the picture on its button's ground.
    const auto pointAt = [](QToolButton* button, bool over) {
        if (over) QTest::mouseMove(button);
        button->setAttribute(Qt::WA_UnderMouse, over);
        QHoverEvent hover(over ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(button->rect().center()),
                          QPointF(button->mapToGlobal(button->rect().center())), QPointF(-1, -1));
        QApplication::sendEvent(button, &hover);
        button->update();
        QApplication::processEvents();
    };
    // Looks at both buttons in every state, so a change to one that spoils the picture of the
    // other is noticed too. `state` goes into the message to tell which step failed.
    const auto expectIcons = [&](const std::string& state) {
        QApplication::processEvents();
        for (QToolButton* button : {settings, toggle})
            EXPECT_GT(markedPixels(button), 20) << button->objectName().toStdString() << " " << state;
    };
    for (const bool dark : {false, true}) {
        // The "mode" action switches between light and dark, so it is called only in the second
        // round. The check after it makes sure that each round runs in the theme its messages
        // name.
        if (dark) main->handleSettingsAction(QStringLiteral("mode"));
        ASSERT_EQ(main->isDarkMode(), dark);
        const std::string theme = dark ? "dark, " : "light, ";
        expectIcons(theme + "at rest");
        for (QToolButton* button : {settings, toggle}) {
            pointAt(button, true);
            expectIcons(theme + button->objectName().toStdString() + " hovered");
            if (!dark && button == settings) screenshot(topBar, QStringLiteral("MenuBarLayout-top-bar-hovered"));
            // setDown() draws the button as pressed without a clicked signal, so the sidebar does
            // not fold in the middle of the loop.
            button->setDown(true);
            expectIcons(theme + button->objectName().toStdString() + " pressed");
            button->setDown(false);
            pointAt(button, false);
        }
    }
    // The loop ended in dark mode; one more switch brings light mode back for the steps that
    // follow.
    main->handleSettingsAction(QStringLiteral("mode"));
    pointAt(settings, true);
    // Arranged before the profile action, because its dialog is modal and the call would not
    // return until something closes it.
    whenModalShows([](QDialog* dialog) { dialog->reject(); });
    main->handleSettingsAction(QStringLiteral("profile"));
    expectIcons("after the profile dialog");
    screenshot(topBar, QStringLiteral("MenuBarLayout-top-bar-after-dialog"));
    pointAt(settings, false);
    pointAt(toggle, true);
    // A real click this time. The sidebar was opened again before the loop, so one click has to
    // leave it collapsed, with the pointer still over the button.
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(sidebar->isCollapsed());
    expectIcons("collapsed by a click");
    screenshot(&window, QStringLiteral("MainWindow-sidebar-collapsed-by-click-1366x768"));
}

}  // namespace
}  // namespace qv::test
