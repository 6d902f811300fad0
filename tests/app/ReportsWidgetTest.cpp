// The reports hub and its book reports on generated books: each report shows figures, the
// registers filter and export, the GST returns open through the shell's routes, and a failed
// load says so instead of showing an empty report.
#include "AppTestBase.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/common/SnackBar.h"
#include "app/reports/FilterDialog.h"
#include "app/reports/ReportControls.h"
#include "app/reports/ReportPane.h"
#include "app/reports/ReportScreen.h"
#include "app/returns/ReturnScreen.h"
#include "app/shell/ScreenFactory.h"
#include "app/shell/MenuBarLayout.h"
#include "app/shell/ScreenLauncher.h"
#include "app/shell/WindowPlacement.h"
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "db/statements/DayBounds.h"
#include "support/RunningClock.h"
#include "services/reports/ReportCatalog.h"
#include "services/reports/ReportHub.h"
#include "services/returns/PythonReader.h"
#include "services/workbooks/XlsxReader.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QImage>
#include <QToolButton>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace qv::test {
namespace {

class ReportsWidgetTest : public AppTestBase {
protected:
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;
    static inline Company company;

    static void SetUpTestSuite() {
        testApp();
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(20250611).generate(80);
        company = Company::fromJson(
            files->db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
        ConfigService::instance().loadAllConfigs(company.companyId);
    }
    static void TearDownTestSuite() { files.reset(); }

    // The books live for the whole suite; only the selected year is stored afresh for each test.
    void SetUp() override {
        preferences_ = std::make_shared<MemoryPreferenceStore>();
        StorageService::install(preferences_, std::make_shared<FileKeySecretProtector>(keyDir_.filePath("key.bin").toStdString()));
        const Json year = files->db().query("SELECT * FROM financial_year WHERE fy_id = ?", Json::array({summary.fyId})).at(0);
        StorageService::addKey("selectedFyId", summary.fyId);
        StorageService::addKey("selectedFY", year.dump());
    }
    void TearDown() override {
        waitForWorkers();
        hub_.reset();
    }

    ReportScreen& openHub(const Company& books = company) {
        hub_ = std::make_unique<ReportScreen>(books);
        hub_->resize(1400, 800);
        hub_->show();
        shown_ = hub_.get();
        return *hub_;
    }
    ReportPane* pane() const { return qobject_cast<ReportPane*>(shown_->currentReport()); }
    static bool settle(ReportPane* pane) {
        return waitUntil([pane] { return !pane->isLoading(); }, 20000) && waitForWorkers(20000);
    }
    static QDate yearDay(const char* column) {
        const Json year = files->db().query("SELECT * FROM financial_year WHERE fy_id = ?", Json::array({summary.fyId})).at(0);
        return QDateTime::fromMSecsSinceEpoch(year.at(column).get<std::int64_t>()).date();
    }
    // Shows each report at the size of a small laptop screen too.
    void screenshots(const QString& name) {
        if (qEnvironmentVariableIsEmpty("QV_SCREENSHOT_DIR")) return;
        ASSERT_TRUE(waitUntil([this] { return pane()->graphicsEffect() == nullptr; }, 5000)) << "still fading in";
        screenshot(hub_.get(), name);
        const QSize size = hub_->size();
        hub_->resize(1366, 768);
        screenshot(hub_.get(), name + QStringLiteral("_1366x768"));
        hub_->resize(size);
    }
    void showWholeYear() {
        pane()->setPeriod(QStringLiteral("This Financial Year"));
        ASSERT_TRUE(settle(pane()));
    }
    // Shows the report `key` with rows: the registers and the profit and loss over the whole
    // year, a party ledger generated for the party with the most lines.
    void generate(const std::string& key) {
        shown_->select(key);
        if (ReportHub::isGstReturn(key)) {
            // A return of the whole year; the annual one has no period to choose.
            auto* gst = qobject_cast<ReturnScreen*>(shown_->currentReport());
            ASSERT_NE(gst, nullptr);
            const Json year = files->db().query("SELECT * FROM financial_year WHERE fy_id = ?", Json::array({summary.fyId})).at(0);
            gst->state().period().pickFrom(year.at("start_date").get<std::int64_t>());
            gst->state().period().pickTo(year.at("end_date").get<std::int64_t>());
            gst->generate();
            ASSERT_TRUE(waitUntil([gst] { return !gst->isGenerating(); }, 20000) && waitForWorkers(20000));
            ASSERT_TRUE(gst->state().hasResult()) << SnackBar::current(gst).toStdString();
            return;
        }
        ASSERT_TRUE(settle(pane()));
        if (key == "sales" || key == "purchase" || key == "pnl") showWholeYear();
        if (key.find("Ledger") != std::string::npos) {
            const char* type = key == "customerLedger" ? "Customer" : "Supplier";
            const auto party = files->db().queryOne(
                "SELECT p.party_name FROM party p JOIN party_ledger_entry e ON e.party_account_id = p.account_id"
                " WHERE p.party_type = ? GROUP BY p.party_id ORDER BY COUNT(*) DESC LIMIT 1",
                Json::array({type}));
            ASSERT_TRUE(party.has_value());
            ASSERT_TRUE(pane()->choosePartyByName(QString::fromStdString(party->at("party_name").get<std::string>())));
            pane()->load();
            ASSERT_TRUE(settle(pane()));
        }
    }

    std::shared_ptr<MemoryPreferenceStore> preferences_;
    QTemporaryDir keyDir_;
    std::unique_ptr<ReportScreen> hub_;
    ReportScreen* shown_ = nullptr;  // the hub the test drives: its own, or one shown in a window
};

TEST_F(ReportsWidgetTest, TheHubListsFourteenReportsStartsAtSalesAndStartsEachReportAfresh) {
    ReportScreen& hub = openHub();
    ASSERT_EQ(hub.menu()->count(), 14);
    EXPECT_EQ(hub.menu()->currentItem()->text(), "Sales Register");
    EXPECT_EQ(hub.menu()->item(5)->toolTip(), "Shows income, expenses, and net profit/loss for the selected period.");
    EXPECT_EQ(hub.menu()->item(0)->toolTip(),
              "Shows sales invoices, totals, Adjustments ,and customer-wise sales summary.");
    ASSERT_NE(pane(), nullptr);
    EXPECT_EQ(pane()->objectName(), "Sales Register");
    ASSERT_TRUE(settle(pane()));
    showWholeYear();
    screenshots(QStringLiteral("ReportScreen"));

    // Without the shell's routes a GST return says it is not available; with them it opens. A
    // main window of an earlier test installed them: start without.
    ScreenRoutes::install({});
    for (const char* key : {"gstr1", "gstr2", "gstr3b", "gstr9"}) {
        hub.select(key);
        auto* pending = hub.currentReport()->findChild<QLabel*>(QStringLiteral("gstReturnPending"));
        auto* label = pending ? pending : qobject_cast<QLabel*>(hub.currentReport());
        ASSERT_NE(label, nullptr) << key;
        EXPECT_TRUE(label->text().endsWith(" is not available yet.")) << key;
    }
    ScreenLauncher::install();
    for (const char* key : {"gstr1", "gstr2", "gstr3b", "gstr9"}) {
        hub.select(key);
        EXPECT_NE(qobject_cast<ReturnScreen*>(hub.currentReport()), nullptr) << key;
    }
    ScreenRoutes::install({});
    hub.select("customerLedger");
    ASSERT_TRUE(settle(pane()));
    hub.select("supplierLedger");
    ASSERT_TRUE(settle(pane()));
    EXPECT_EQ(pane()->objectName(), "Supplier Ledger");
    EXPECT_EQ(pane()->messageLabel()->text(), "Select account and click Generate");

    // The main window's "Reports" entry shows the hub.
    std::unique_ptr<QWidget> fromSidebar(ScreenFactory::create(QStringLiteral("Reports"), company));
    EXPECT_NE(qobject_cast<ReportScreen*>(fromSidebar.get()), nullptr);
    waitForWorkers();
}

TEST_F(ReportsWidgetTest, EveryBookReportShowsFiguresWithTheirTotals) {
    openHub();
    struct Case {
        const char* key;
        const char* totalsStart;
    };
    for (const Case& c : {Case{"sales", "Gross Sale: "}, Case{"purchase", "Gross Amount: "}, Case{"stock", "Total Qty: "},
                          Case{"trialBalance", "Total Debit: "}, Case{"balanceSheet", "Assets: "},
                          Case{"pnl", "Net Profit: "}, Case{"receivable", "Total: "}, Case{"payable", "Total: "},
                          Case{"customerLedger", "Closing Balance: "}, Case{"supplierLedger", "Closing Balance: "}}) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        generate(key);
        if (key == "trialBalance" || key == "balanceSheet" || key == "receivable" || key == "payable") {
            // A day past the year is refused; the report stays on its date inside the year.
            EXPECT_FALSE(pane()->setAsOn(QDate(2100, 1, 1)));
            ASSERT_TRUE(settle(pane()));
        }
        EXPECT_FALSE(pane()->messageLabel()->isVisible()) << pane()->messageLabel()->text().toStdString();
        EXPECT_GT(pane()->table()->topLevelItemCount(), 0);
        EXPECT_TRUE(pane()->totalsText().startsWith(c.totalsStart)) << pane()->totalsText().toStdString();
        if (key == "balanceSheet") pane()->table()->expandAll();
        screenshots(QStringLiteral("Report_") + c.key);
    }
}

TEST_F(ReportsWidgetTest, TheSalesRegisterPagesFiltersAndExportsEveryRowOrTheFilteredOnes) {
    openHub();
    ASSERT_TRUE(settle(pane()));
    showWholeYear();
    // Pages of fifty load until the table can scroll; the period holds more than a page.
    const int loaded = pane()->table()->topLevelItemCount();
    EXPECT_GE(loaded, 50);

    FilterState filter;
    filter.advanced.push_back({"docType", "text", "Equals", "CREDIT_NOTE"});
    pane()->applyFilter(filter);
    const auto& shown = pane()->state().shown();
    ASSERT_FALSE(shown.empty());
    for (const Json& row : shown) EXPECT_EQ(row["docType"], "CREDIT_NOTE");

    QTemporaryDir folder;
    pane()->exportTo(false, folder.path());
    ASSERT_TRUE(settle(pane()));
    pane()->exportTo(true, folder.path());
    ASSERT_TRUE(settle(pane()));
    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 2) << written.join(',').toStdString();
    EXPECT_TRUE(written[0].startsWith("Sales_Register_This_Financial_Year_"));
    // The workbook holds the rows the filter shows, in their order, and no other.
    const QStringList books = QDir(folder.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(books.size(), 1);
    const WorkbookRows sheet = XlsxReader::readFirstSheetOfFile(folder.filePath(books[0]).toStdString());
    ASSERT_EQ(sheet.size(), shown.size() + 1) << "a header and the filtered rows";
    EXPECT_EQ(sheet[0][2], "Doc type");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(sheet[i + 1][0], shown[i]["docNumber"]) << i;
        EXPECT_EQ(sheet[i + 1][2], "CREDIT_NOTE") << i;
    }

    // An export into a folder that does not exist says why and writes nothing.
    pane()->exportTo(false, folder.filePath("missing"));
    ASSERT_TRUE(settle(pane()));
    EXPECT_FALSE(QDir(folder.filePath("missing")).exists());

    pane()->clearFilter();
    EXPECT_EQ(pane()->table()->topLevelItemCount(), loaded);
}

TEST_F(ReportsWidgetTest, DatesArePickedInsideTheYearAndACustomRangeMustNotRunBackwards) {
    openHub();
    ASSERT_TRUE(settle(pane()));
    const QDate first = yearDay("start_date");
    const QDate last = yearDay("end_date");
    ReportControls* controls = pane()->controls();
    EXPECT_FALSE(controls->setCustomDay(true, first.addDays(-1)));
    ASSERT_TRUE(controls->setCustomDay(true, first));
    ASSERT_TRUE(settle(pane()));
    ASSERT_TRUE(controls->setCustomDay(false, first.addDays(10)));
    ASSERT_TRUE(settle(pane()));
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(pane()->state().inputs().to).date(), first.addDays(10));
    const std::int64_t from = pane()->state().inputs().from;
    EXPECT_FALSE(controls->setCustomDay(true, first.addDays(20)));
    EXPECT_EQ(SnackBar::current(pane()), "Start date cannot be after end date");
    EXPECT_EQ(pane()->state().inputs().from, from) << "nothing is reloaded";

    // The statements take an as-on day of the year only; a day outside it is refused.
    hub_->select("balanceSheet");
    ASSERT_TRUE(settle(pane()));
    EXPECT_FALSE(pane()->setAsOn(last.addDays(1)));
    ASSERT_TRUE(pane()->setAsOn(last));
    ASSERT_TRUE(settle(pane()));
    controls = pane()->controls();
    EXPECT_TRUE(controls->asOnButton()->text().endsWith(last.toString(Qt::ISODate)));
    // Assets, liabilities and equity fold their accounts until opened; the card says that the
    // sheet balances, the year's profit standing in equity.
    ASSERT_EQ(pane()->table()->topLevelItemCount(), 3);
    EXPECT_EQ(pane()->table()->topLevelItem(0)->text(0), "Assets");
    EXPECT_GT(pane()->table()->topLevelItem(0)->childCount(), 0);
    EXPECT_FALSE(pane()->table()->topLevelItem(0)->isExpanded());
    const QString figures = pane()->totalsText();
    EXPECT_TRUE(figures.contains("Balanced ✅")) << figures.toStdString();

    // A ledger offers its export only once it shows lines.
    hub_->select("supplierLedger");
    ASSERT_TRUE(settle(pane()));
    ASSERT_NE(pane()->exportButton(), nullptr);
    EXPECT_FALSE(pane()->exportButton()->isVisible());
    EXPECT_FALSE(pane()->figuresCard()->isVisible());
}

TEST_F(ReportsWidgetTest, TheFilterDialogPicksARangeOfDaysThatRunsToTheEndOfItsLastDay) {
    openHub();
    ASSERT_TRUE(settle(pane()));
    showWholeYear();
    const std::vector<Json> all = ReportCatalog::spec("sales")->allRows(pane()->state().inputs());
    ASSERT_FALSE(all.empty());
    // The day of a document dated after midnight, so the end of the day matters.
    std::int64_t stamp = all.front()["docDate"].get<std::int64_t>();
    for (const Json& row : all) {
        if (row["docDate"].get<std::int64_t>() != DayBounds::startOf(row["docDate"].get<std::int64_t>())) {
            stamp = row["docDate"].get<std::int64_t>();
            break;
        }
    }
    const std::int64_t dayStart = DayBounds::startOf(stamp);
    std::size_t expected = 0;
    for (const Json& row : all) {
        const std::int64_t date = row["docDate"].get<std::int64_t>();
        expected += date >= dayStart && date <= DayBounds::endOf(dayStart) ? 1 : 0;
    }

    bool offeredStatus = true;
    whenModalShows([&](QDialog* shown) {
        auto* dialog = qobject_cast<FilterDialog*>(shown);
        if (dialog == nullptr) return shown->reject();
        // Register rows carry no status or payment type, so none is offered.
        offeredStatus = findButton(dialog, "Select Status") != nullptr;
        clickButton(dialog, "Add Condition");
        auto combos = dialog->findChildren<QComboBox*>();
        if (combos.size() != 2) return dialog->reject();
        combos[0]->setCurrentIndex(combos[0]->findData(QStringLiteral("docDate")));
        combos[1]->setCurrentText(QStringLiteral("Range"));
        EXPECT_NE(findButton(dialog, "Select Range"), nullptr);
        dialog->setValue(0, {{"start", dayStart}, {"end", dayStart}});
        const QString day = QDateTime::fromMSecsSinceEpoch(dayStart).date().toString(Qt::ISODate);
        EXPECT_NE(findButton(dialog, day + " - " + day), nullptr);
        screenshot(dialog, QStringLiteral("FilterDialog"));
        clickButton(dialog, "Apply");
    }, 30000);
    ASSERT_TRUE(clickButton(pane(), "Filter"));
    ASSERT_TRUE(settle(pane()));
    EXPECT_FALSE(offeredStatus);
    EXPECT_EQ(pane()->state().shown().size(), expected);
    EXPECT_NE(findButton(pane(), "Filtered (1)"), nullptr);
    screenshots(QStringLiteral("Report_sales_filtered"));
}

// Every report, generated with its rows, keeps the main window within a laptop's screen (with a
// taskbar) and a smaller one: a report never widens the window, nor keeps it from being narrowed
// to the screen; what does not fit scrolls within the report. One window, placed as the program
// places it on each screen, shows every report in turn.
TEST_F(ReportsWidgetTest, EveryReportWithItsRowsKeepsTheWindowWithinTheScreen) {
    // A day inside the books' year, whose annual return the window shows.
    const Json year = files->db().query("SELECT * FROM financial_year WHERE fy_id = ?", Json::array({summary.fyId})).at(0);
    const RunningClock clock(year.at("start_date").get<std::int64_t>() + std::int64_t(200) * 24 * 3600 * 1000);
    MenuBarLayout window;  // with the shell's routes, so the GST returns open too
    auto* hub = new ReportScreen(company);
    window.changeScreen(hub);
    shown_ = hub;
    const QMargins frame = WindowPlacement::assumedFrame();
    struct Screen {
        QRect available;
        QString name;
    };
    for (const Screen& s : {Screen{QRect(0, 0, 1366, 728), QStringLiteral("1366x768")},
                            Screen{QRect(0, 0, 1280, 720), QStringLiteral("1280x720")}}) {
        const QRect& available = s.available;
        window.show();
        for (const ReportHub::Entry& entry : ReportHub::entries()) {
            SCOPED_TRACE(entry.key + " on " + s.name.toStdString());
            window.setGeometry(WindowPlacement::place(available, QSize(1280, 800), frame));
            generate(entry.key);
            QApplication::processEvents();  // the layouts take in what the report now shows
            const QRect framed = window.geometry().marginsAdded(frame);
            EXPECT_TRUE(available.contains(framed))
                << "the window is " << framed.width() << "x" << framed.height() << " at " << framed.x() << "," << framed.y();
            const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint()).grownBy(frame);
            EXPECT_TRUE(least.width() <= available.width() && least.height() <= available.height())
                << "the window cannot be narrowed below " << least.width() << "x" << least.height();
            if (!qEnvironmentVariableIsEmpty("QV_SCREENSHOT_DIR")) {
                ASSERT_TRUE(waitUntil([hub] { return hub->currentReport()->graphicsEffect() == nullptr; }, 5000));
                screenshot(&window, QStringLiteral("ReportWindow_%1_%2").arg(QString::fromStdString(entry.key), s.name));
            }
        }
    }
}

// The customers with the most ledger lines, most first.
std::vector<std::string> busiestCustomers(TestDatabase& files, int count) {
    std::vector<std::string> names;
    for (const Json& row : files.db().query(
             "SELECT p.party_name FROM party p JOIN party_ledger_entry e ON e.party_account_id = p.account_id"
             " WHERE p.party_type = 'Customer' GROUP BY p.party_id ORDER BY COUNT(*) DESC LIMIT ?",
             Json::array({count}))) {
        names.push_back(row.at("party_name").get<std::string>());
    }
    return names;
}

TEST_F(ReportsWidgetTest, ChoosingAnotherPartyEmptiesTheLedgerUntilItIsGenerated) {
    ReportScreen& hub = openHub();
    hub.select("customerLedger");
    ASSERT_TRUE(settle(pane()));
    const std::vector<std::string> parties = busiestCustomers(*files, 2);
    ASSERT_EQ(parties.size(), 2u);
    auto generate = [&](const std::string& party) {
        ASSERT_TRUE(pane()->choosePartyByName(QString::fromStdString(party)));
        pane()->load();
        ASSERT_TRUE(settle(pane()));
        ASSERT_GT(pane()->table()->topLevelItemCount(), 0);
        ASSERT_TRUE(pane()->exportButton()->isVisible());
    };
    auto expectEmpty = [&] {
        EXPECT_EQ(pane()->table()->topLevelItemCount(), 0);
        EXPECT_TRUE(pane()->messageLabel()->isVisible());
        EXPECT_EQ(pane()->messageLabel()->text(), "Select account and click Generate");
        EXPECT_FALSE(pane()->exportButton()->isVisible());
        EXPECT_FALSE(pane()->figuresCard()->isVisible());
    };
    generate(parties[0]);
    ASSERT_TRUE(pane()->choosePartyByName(QString::fromStdString(parties[1])));
    expectEmpty();
    screenshots(QStringLiteral("Report_customerLedger_after_party_change"));

    // Typing over the name drops the party, and its lines with it; a load still running for it
    // shows nothing when it ends.
    generate(parties[1]);
    pane()->load();
    QLineEdit* field = pane()->controls()->partyField();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace);
    expectEmpty();
    ASSERT_TRUE(settle(pane()));
    expectEmpty();
}

TEST_F(ReportsWidgetTest, TheStockExportWritesEveryItemWithQuantitiesAsNumbersWhateverTheFilter) {
    QV_REQUIRE_READER(PythonReader::has("openpyxl"), "openpyxl");
    ReportScreen& hub = openHub();
    hub.select("stock");
    ASSERT_TRUE(settle(pane()));
    const std::size_t items = ReportCatalog::spec("stock")->allRows(pane()->state().inputs()).size();
    ASSERT_GT(items, 1u);
    FilterState filter;
    filter.advanced.push_back({"itemName", "text", "Equals", pane()->state().shown().front()["itemName"]});
    pane()->applyFilter(filter);
    ASSERT_EQ(pane()->state().shown().size(), 1u);

    QTemporaryDir folder;
    QString asked;
    pane()->setFolderChooser([&](QWidget*, const QString& title) {
        asked = title;
        return folder.path();
    });
    pane()->exportTo(false);
    ASSERT_TRUE(settle(pane()));
    EXPECT_EQ(asked, "Select folder to save Excel");
    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(SnackBar::current(pane()), "Excel saved to " + folder.filePath(written[0]));
    screenshots(QStringLiteral("Report_stock_exported"));
    const Json book = PythonReader::run(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "rows = list(ws.iter_rows(values_only=True))\n"
        "print(json.dumps({'title': ws.title, 'count': len(rows),"
        " 'kinds': sorted({type(v).__name__ for r in rows[1:] for v in r[4:8]})}))",
        {folder.filePath(written[0])});
    EXPECT_EQ(book["title"], "Stock Report");
    EXPECT_EQ(book["count"], items + 1) << "a header and every item, no totals line";
    for (const Json& kind : book["kinds"]) EXPECT_TRUE(kind == "int" || kind == "float") << kind;
}

// A report without rows says so in red as soon as an export is chosen, and asks for no folder.
TEST_F(ReportsWidgetTest, AnExportOfAReportWithoutRowsSaysSoAndAsksForNoFolder) {
    Company none = company;
    none.companyId = "a-company-without-books";
    ReportScreen& hub = openHub(none);
    struct Case {
        const char* key;
        const char* text;
    };
    for (const Case& c : {Case{"sales", "No data to export"}, Case{"stock", "No data to export"},
                          Case{"trialBalance", "No Records Found for Export"},
                          Case{"receivable", "No data to export"}}) {
        SCOPED_TRACE(c.key);
        hub.select(c.key);
        ASSERT_TRUE(settle(pane()));
        bool asked = false;
        pane()->setFolderChooser([&](QWidget*, const QString&) {
            asked = true;
            return QString();
        });
        for (bool pdf : {false, true}) {
            SnackBar::show(pane(), QString(), SnackBar::success(), 1);
            pane()->exportTo(pdf);
            ASSERT_TRUE(settle(pane()));
            EXPECT_EQ(SnackBar::current(pane()), c.text);
        }
        EXPECT_FALSE(asked);
    }
    screenshots(QStringLiteral("Report_export_empty"));
}

// What failed is said in the pane, in red, and stays there once the load has ended.
TEST_F(ReportsWidgetTest, AFailedLoadSaysWhichReportFailedAndWhy) {
    StorageService::remove("selectedFyId");
    ReportScreen& hub = openHub();
    for (const char* key : {"sales", "pnl"}) {
        SCOPED_TRACE(key);
        hub.select(key);
        ASSERT_TRUE(settle(pane()));
        const QString title = pane()->objectName();
        EXPECT_TRUE(pane()->messageLabel()->isVisible());
        EXPECT_EQ(pane()->messageLabel()->text(), title + " could not be loaded.\nError: No financial year is selected");
        ASSERT_TRUE(waitUntil([this] { return pane()->graphicsEffect() == nullptr; }, 5000)) << "still fading in";
        const QImage shown = hub.grab().toImage();
        bool red = false;
        for (int y = 0; y < shown.height() && !red; y += 2) {
            for (int x = 0; x < shown.width() && !red; x += 2) {
                const QColor pixel = shown.pixelColor(x, y);
                red = pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90;
            }
        }
        EXPECT_TRUE(red) << "no red error text on the screen";
    }
    screenshots(QStringLiteral("Report_error"));
}

}  // namespace
}  // namespace qv::test
