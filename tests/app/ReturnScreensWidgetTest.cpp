// The four GST return screens over a small hand-made book: generate, read the sections, export.
#include "AppTestBase.h"
#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/returns/Gstr1ReportScreen.h"
#include "app/returns/Gstr2ReportScreen.h"
#include "app/returns/Gstr3BReportScreen.h"
#include "app/returns/ExpandableTile.h"
#include "app/returns/Gstr9ReportScreen.h"
#include "base/Clock.h"
#include "services/returns/ReturnBook.h"
#include "services/settings/ConfigService.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "support/FixedClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace qv {
namespace {

using Book = test::ReturnBook;

// Fixture shared by the tests below. SetUp fixes the date, selects the 2024-25 financial year and
// fills a book whose May documents are what the expected counts and amounts rest on, so changing
// one line here shifts figures in several tests. Tests add their extra documents, or change the
// company, before they build a screen and generate.
class ReturnScreensWidgetTest : public ::testing::Test {
protected:
    // Receives the exported files and the protector's key file. QTemporaryDir deletes its folder
    // on destruction, so exports do not outlast the test.
    QTemporaryDir dir;
    Book book;
    // Noon on 20 May 2024. The default period runs from the first of the month to this day, which
    // is where 2024-05-01_to_2024-05-20 in the workbook's name comes from.
    FixedClock clock{LocalTime::at(2024, 5, 20, 12)};

    void SetUp() override {
        test::testApp();
        // Installs the address of the fixture's own clock, so a later clock.set() takes effect
        // without a second install.
        Clock::install(&clock);
        StorageService::install(std::make_shared<MemoryPreferenceStore>(),
                                std::make_shared<FileKeySecretProtector>(dir.filePath("key.bin").toStdString()));
        // The selected year is kept as two keys, its id and its bounds. Both are written before a
        // screen is built, and a test that switches the year has to replace both.
        StorageService::addKey("selectedFyId", Book::kYear);
        // The end is the last millisecond of 31 March 2025: the first instant of 1 April less 1.
        StorageService::addKey("selectedFY", Json{{"start_date", LocalTime::at(2024, 4, 1)},
                                                  {"end_date", LocalTime::at(2025, 4, 1) - 1}}.dump());
        // Amounts are in paise and the rate, 1800 unless given, is in hundredths of a percent.
        // This line is 2,500.00 at 18%, plus 300.00 of cess set by hand.
        Book::Line cessed = Book::line(250000);
        cessed.cess = 30000;
        // With the 1,000.00 line beside it, this sale has a taxable value of 3,500.00 and so
        // 315.00 of CGST at 9%, a figure the negative liability test depends on.
        book.add(Book::sale({Book::line(100000), cessed}, Book::kRegistered, "29"));
        // 300,000.00 between states to a buyer without a GSTIN. This is the single document
        // counted under B2CL.
        book.add(Book::sale({Book::line(30'000'000, 1800, true)}, {}, "24"));
        // A sale of 80.00 at a zero rate, which still counts towards GSTR-1's total of documents.
        book.add(Book::sale({Book::line(8000, 0)}, {}, "96"));
        // A credit note of 200.00 takes 18.00 off May's CGST. With the three sales it makes the 4
        // documents GSTR-1 reports; the purchase and its debit note below are not counted there.
        book.add(Book::note("CREDIT_NOTE", "SALE", {Book::line(20000)}, Book::kRegistered, "29"));
        book.add(Book::purchase({Book::line(400000), Book::line(50000, 500)}));
        book.add(Book::note("DEBIT_NOTE", "PURCHASE", {Book::line(40000)}, std::string("27AABS0001A1Z1")));
    }
    // The global clock points at a member of this fixture, so it is taken out before that member
    // is destroyed.
    void TearDown() override { Clock::install(nullptr); }

    // Generates the return and waits for the worker computing it; the button waits meanwhile.
    static void generate(ReturnScreen& screen) {
        screen.generate();
        // This also holds for periods the screen goes on to refuse: tests send those through here
        // too, so a refusal has to be reported after generating has begun.
        EXPECT_TRUE(screen.isGenerating());
        QElapsedTimer clock;
        clock.start();
        // Runs the event loop by hand so that work handed back to the UI thread can be delivered;
        // sleeping here would block it. The count is shared by the whole process, so the wait
        // covers other pending tasks as well. After 20 seconds it gives up and the check below
        // reports it.
        while (AsyncTask::pending().load() > 0 && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_FALSE(screen.isGenerating()) << "the return was not computed in time";
    }

    // Builds a screen of the given type, shows it and returns it with its first computation
    // finished. The company is passed at construction, so a test changes book.company before
    // calling this. The result is owned by the test and must not outlive the fixture, because the
    // folder chooser captures it.
    template <class Screen>
    std::unique_ptr<Screen> generated() {
        auto screen = std::make_unique<Screen>(book.company);
        screen->resize(1000, 640);
        // Answers the request for a folder with the temporary one, so an export needs nobody to
        // pick a folder.
        screen->setFolderChooser([this](QWidget*, const QString&) { return dir.path(); });
        // isVisible() is true only when the ancestors are shown too, so the later checks of the
        // export button need the screen on display.
        screen->show();
        generate(*screen);
        return screen;
    }
    // With QV_SCREENSHOT_DIR set, the screen as <dir>/<name>.png.
    static void screenshot(QWidget* widget, const QString& name) {
        const QByteArray folder = qgetenv("QV_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        std::filesystem::create_directories(folder.toStdString());
        // Lets pending layout and painting finish before the grab; otherwise the picture could
        // show the screen as it was before a resize or a change of tab.
        QApplication::processEvents();
        widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
    // The return's sections with its payment of tax, the fifth, in view.
    static QTabWidget* paymentOfTaxShown(Gstr3BReportScreen& gstr3b) {
        QTabWidget* tabs = gstr3b.sections();
        EXPECT_EQ(tabs->count(), 5);
        tabs->setCurrentIndex(4);
        return tabs;
    }
    // Text of one table cell. A tab that is not a table, or a cell without an item, gives an empty
    // string, so a missing row shows up as a failed comparison and not as a crash.
    static QString cell(QTabWidget* tabs, int tab, int row, int column) {
        auto* table = qobject_cast<QTableWidget*>(tabs->widget(tab));
        return table && table->item(row, column) ? table->item(row, column)->text() : QString();
    }
};

TEST_F(ReturnScreensWidgetTest, Gstr1ShowsSectionsAndExportsWorkbookAndPortalJson) {
    auto screen = generated<Gstr1ReportScreen>();
    QTabWidget* tabs = screen->sections();
    // Stops the test here if tabs are missing, since the checks below address them by position.
    ASSERT_EQ(tabs->count(), 10);
    EXPECT_EQ(tabs->tabText(0), "Summary");
    EXPECT_EQ(cell(tabs, 0, 0, 0), "Total Documents");
    EXPECT_EQ(cell(tabs, 0, 0, 1), "4");
    EXPECT_EQ(tabs->tabText(2), "B2CL (High value unregistered)");
    // Row 0 of this section holds its count: the one sale of 300,000.00.
    EXPECT_EQ(cell(tabs, 2, 0, 1), "1");
    EXPECT_TRUE(screen->exportButton()->isVisible());
    screenshot(screen.get(), "Gstr1ReportScreen");

    screen->exportWorkbook();
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("GSTR1_2024-05-01_to_2024-05-20.xlsx").toStdString()));

    QString shown;
    // Queued before showPortalJson() is called, because that call runs the dialog's event loop and
    // returns once the dialog is closed. The lambda therefore works on the open dialog, and its
    // reference to shown stays valid as the test function is still running.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = screen->portalJsonDialog();
        // Inside the lambda a failed ASSERT leaves the lambda only; the test itself carries on
        // with shown empty and fails the checks below.
        ASSERT_NE(dialog, nullptr);
        shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Save JSON") button->click();
        }
        // Closes the dialog so that showPortalJson() can return.
        dialog->reject();
    });
    screen->showPortalJson();
    EXPECT_TRUE(shown.contains("\"fp\": \"052024\""));
    // The name is built from the company's GSTIN and the return period, month before year: May
    // 2024 is 052024.
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("GSTR1_27AAACR0001B1ZE_052024.json").toStdString()));
    EXPECT_EQ(SnackBar::current(screen.get()), "GST Portal JSON saved successfully");
}

TEST_F(ReturnScreensWidgetTest, FailedComputationKeepsTheShownReturn) {
    auto screen = generated<Gstr1ReportScreen>();
    ASSERT_EQ(screen->sections()->count(), 10);
    // Puts text where the computation expects an amount, so the second run fails after the first
    // has succeeded.
    book.files.db().execute("UPDATE invoice SET igst_paise = 'lots'");
    generate(*screen);
    EXPECT_TRUE(SnackBar::current(screen.get()).startsWith("Failed: "));
    // The 4 documents of the first run are still in the summary: a failure reports itself in the
    // snack bar and leaves the earlier sections in place.
    EXPECT_EQ(cell(screen->sections(), 0, 0, 1), "4");
}

TEST_F(ReturnScreensWidgetTest, CompanyWithoutGstinGetsNoPortalDialog) {
    // Done before the screen is built, which is when the company is handed over. The return itself
    // still computes; it is the portal JSON that needs a GSTIN.
    book.company.gstin.reset();
    auto screen = generated<Gstr1ReportScreen>();
    screen->showPortalJson();
    EXPECT_EQ(screen->portalJsonDialog(), nullptr);
    EXPECT_EQ(SnackBar::current(screen.get()), "Company GSTN not found");
}

TEST_F(ReturnScreensWidgetTest, InwardSummaryAndAnnualScreensShowTheirFigures) {
    // Collects the tab titles in order, so one comparison checks their names, number and sequence.
    const auto titles = [](QTabWidget* tabs) {
        QStringList shown;
        for (int tab = 0; tab < tabs->count(); ++tab) shown << tabs->tabText(tab);
        return shown;
    };
    auto gstr2 = generated<Gstr2ReportScreen>();
    EXPECT_EQ(gstr2->sections()->count(), 5);
    EXPECT_EQ(titles(gstr2->sections()), (QStringList{"Summary", "B2B Purchases", "B2BUR Purchases",
                                                      "Credit / Debit Notes", "HSN Summary"}));
    EXPECT_EQ(cell(gstr2->sections(), 0, 7, 0), "Reversed ITC");
    screenshot(gstr2.get(), "Gstr2ReportScreen");

    auto gstr3b = generated<Gstr3BReportScreen>();
    ASSERT_EQ(gstr3b->sections()->count(), 5);
    EXPECT_EQ(titles(gstr3b->sections()),
              (QStringList{"3.1 Outward Supplies", "3.2 Inter-State (Info)", "4 Input Tax Credit",
                           "5 Inward (Nil / Exempt)", "6 Payment of Tax"}));
    EXPECT_EQ(gstr3b->sections()->tabText(4), "6 Payment of Tax");
    screenshot(gstr3b.get(), "Gstr3BReportScreen");

    // A second picture at a common laptop size, where the layout has more room than the 1000x640
    // used by generated().
    gstr3b->resize(1366, 768);
    screenshot(gstr3b.get(), "Gstr3BReportScreen-1366x768");
}

// Credit April left unused is brought into May's payment of tax, used there, and the rest carried.
TEST_F(ReturnScreensWidgetTest, PaymentOfTaxShowsTheCreditBroughtForward) {
    // 50,000.00 bought between states at 18% gives 9,000.00 of IGST credit, the amount expected in
    // row 5.
    Book::Doc april = Book::purchase({Book::line(5'000'000, 1800, true)});
    // Dated before the May period but in the same financial year, so its credit reaches May as a
    // balance brought forward and not as May's own.
    april.date = Book::day(4, 15);
    book.add(april);
    auto gstr3b = generated<Gstr3BReportScreen>();
    QTabWidget* tabs = paymentOfTaxShown(*gstr3b);
    // Row positions in the payment table with the labels expected there. Only the labels are
    // compared in this loop; the amount is checked for the credit brought forward.
    const std::vector<std::pair<int, const char*>> rows = {{5, "Credit Brought Forward IGST"},
                                                           {15, "Credit Used IGST"},
                                                           {20, "Credit Carried Forward IGST"}};
    for (const auto& [row, label] : rows) EXPECT_EQ(cell(tabs, 4, row, 0), label);
    EXPECT_EQ(cell(tabs, 4, 5, 1), QStringLiteral("₹9,000.00"));
    screenshot(gstr3b.get(), "Gstr3BReportScreen-brought-forward");
}

// April's credit notes took its tax 4,500.00 below zero on CGST and on SGST: May's payment of tax
// shows that negative liability brought forward, the part May's tax used and the rest carried on,
// beside the credit.
TEST_F(ReturnScreensWidgetTest, PaymentOfTaxShowsTheNegativeLiabilityCarried) {
    // 50,000.00 credited at 18% within the state is 4,500.00 each of CGST and SGST. April has no
    // sales to set against it, so both heads end below zero.
    Book::Doc april = Book::note("CREDIT_NOTE", "SALE", {Book::line(5'000'000)}, Book::kRegistered);
    april.date = Book::day(4, 15);
    book.add(april);
    auto gstr3b = generated<Gstr3BReportScreen>();
    QTabWidget* tabs = paymentOfTaxShown(*gstr3b);
    // May's CGST: 315.00 on its sales less 18.00 of its credit note.
    const std::vector<std::tuple<int, const char*, std::int64_t>> rows = {
        {20, "Credit Carried Forward IGST", 0},
        {26, "Negative Liability Brought Forward CGST", 450'000},
        {27, "Negative Liability Brought Forward SGST", 450'000},
        {31, "Negative Liability Used CGST", 29'700},
        {36, "Negative Liability Carried Forward CGST", 420'300},
        {37, "Negative Liability Carried Forward SGST", 420'300},
        {39, "Negative Liability Carried Forward Total", 840'600},
        {41, "Cash Payable CGST", 0}};
    for (const auto& [row, label, paise] : rows) {
        EXPECT_EQ(cell(tabs, 4, row, 0), label);
        // The expected text goes through the same currency formatting as the app's, so the check
        // is of the amount and not of a fixed pattern.
        EXPECT_EQ(cell(tabs, 4, row, 1), QString::fromStdString(ConfigService::instance().addCurrency(paise))) << label;
    }
    auto* table = qobject_cast<QTableWidget*>(tabs->widget(4));
    ASSERT_NE(table, nullptr);
    // The negative liability's rows at the foot of the view, the credit carried forward above them.
    table->scrollToItem(table->item(39, 0), QAbstractItemView::PositionAtBottom);
    screenshot(gstr3b.get(), "Gstr3BReportScreen-negative-liability");
    gstr3b->resize(1366, 768);
    // Resizing changes how many rows fit, so the row is brought to the foot of the view again
    // before the second picture.
    table->scrollToItem(table->item(39, 0), QAbstractItemView::PositionAtBottom);
    screenshot(gstr3b.get(), "Gstr3BReportScreen-negative-liability-1366x768");
}

// The annual return as its screen draws it: the reminder, then the six parts as open tiles whose
// nested figures start closed; lines without an HSN code keep a row of their own; the export
// writes at once.
TEST_F(ReturnScreensWidgetTest, AnnualReturnShowsItsPartsAsTilesUnderTheReminder) {
    // A line of 10.00 without an HSN code. The coded line in the same sale joins the code the book
    // already sells, so Part VI ends up with two rows.
    Book::Line uncoded = Book::line(1000);
    uncoded.hsn.reset();
    book.add(Book::sale({Book::line(1500), uncoded}, Book::kRegistered));
    auto gstr9 = generated<Gstr9ReportScreen>();
    ASSERT_NE(gstr9->reminder(), nullptr);
    EXPECT_TRUE(gstr9->reminder()->text().startsWith(QString::fromUtf8("\u26a0\ufe0f Compliance Reminder:\n\u2022 Ensure GSTR-1")));
    const auto& parts = gstr9->parts();
    // The parts are indexed up to 5 below, so a different number has to end the test here.
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0]->title(), QString::fromUtf8("Part I \u2013 Basic Details"));
    EXPECT_EQ(parts[5]->title(), QString::fromUtf8("Part VI \u2013 HSN Summary"));
    for (ExpandableTile* part : parts) EXPECT_TRUE(part->isExpanded()) << part->title().toStdString();
    // Gathers the text of the labels at any depth below a widget, which lets the checks look for a
    // figure without knowing the tile's layout.
    auto texts = [](QWidget* widget) {
        QStringList out;
        for (QLabel* label : widget->findChildren<QLabel*>()) out << label->text();
        return out;
    };
    EXPECT_TRUE(texts(parts[0]).contains("FY 2024-2025"));
    // findChildren() leaves out the part itself, so the one tile found is the nested one.
    const auto nested = parts[2]->findChildren<ExpandableTile*>();
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested[0]->title(), "itcAvailed");
    EXPECT_FALSE(nested[0]->isExpanded());
    // Part VI: the coded lines' row and the uncoded lines' row, 10.00 of them.
    const QStringList hsn = texts(parts[5]);
    // The label "hsn" appears once per row of the summary, so counting it counts the rows.
    EXPECT_EQ(hsn.count("hsn"), 2);
    EXPECT_TRUE(hsn.contains("10.00"));
    EXPECT_TRUE(gstr9->exportButton()->isVisible());
    // A button without a menu acts on the click itself, which is why the click below is enough to
    // write the file.
    EXPECT_EQ(gstr9->exportButton()->menu(), nullptr);
    screenshot(gstr9.get(), "Gstr9ReportScreen");
    gstr9->resize(1366, 768);
    screenshot(gstr9.get(), "Gstr9ReportScreen-1366x768");
    gstr9->exportButton()->click();
    const QString saved = dir.filePath("GSTR9_FY_2024-2025.xlsx");
    EXPECT_TRUE(std::filesystem::exists(saved.toStdString()));
    // The message quotes the full path, so the folder from the chooser must reach it unchanged.
    EXPECT_EQ(SnackBar::current(gstr9.get()), "GSTR-9 Excel saved: " + saved);
}

// A code sold by the piece (the book's sales) and by the box has a row for each unit: GSTR-1
// counts two rows in its HSN summary, and GSTR-9's Part VI names each row's unit.
TEST_F(ReturnScreensWidgetTest, HsnSummaryHasARowPerCodeAndUnit) {
    // Same code as the book's sales but another unit: 600.00 for 3 boxes. Without the unit in the
    // grouping this would merge into the existing row and the count would be 1.
    Book::Line boxes = Book::line(60000);
    boxes.quantity = "3";
    boxes.unit = "Box";
    book.add(Book::sale({boxes}, Book::kRegistered));
    auto gstr1 = generated<Gstr1ReportScreen>();
    QTabWidget* tabs = gstr1->sections();
    ASSERT_EQ(tabs->tabText(8), "HSN Summary");
    EXPECT_EQ(cell(tabs, 8, 0, 0), "Count");
    EXPECT_EQ(cell(tabs, 8, 0, 1), "2");

    auto gstr9 = generated<Gstr9ReportScreen>();
    ASSERT_EQ(gstr9->parts().size(), 6u);
    QStringList shown;
    for (QLabel* label : gstr9->parts()[5]->findChildren<QLabel*>()) shown << label->text();
    EXPECT_EQ(shown.count("hsn"), 2);
    EXPECT_TRUE(shown.contains("Box"));
    EXPECT_TRUE(shown.contains("Piece"));
}

// Each screen has its own title, its own prompt before anything is generated, and its own checks
// of the chosen days; the day pickers show the configured pattern and stay inside the year.
TEST_F(ReturnScreensWidgetTest, EachScreenHasItsOwnTitlePromptAndChecks) {
    // The date pattern is stored as a company setting and loaded before the screens are built, so
    // that their pickers are created with it.
    book.files.db().insert("config", {{"config_id", "cf1"}, {"company_id", Book::kCompany}, {"category", "ui"},
                                      {"config_key", "ui_date_format"}, {"value", "dd/MM/yyyy"}, {"created_at", 0},
                                      {"updated_at", 0}, {"device_id", "dev"}});
    ConfigService::instance().loadAllConfigs(Book::kCompany);
    // One screen with the title, the prompt and the picture name expected of it. Holding the base
    // type lets one loop check the four.
    struct Case {
        std::unique_ptr<ReturnScreen> screen;
        QString title, prompt, shot;
    };
    // Filled with push_back because a Case owns its screen through a unique_ptr and cannot be
    // copied out of an initializer list.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<Gstr1ReportScreen>(book.company), "GSTR-1", "Select period and click Generate", "Gstr1-empty"});
    cases.push_back({std::make_unique<Gstr2ReportScreen>(book.company), "Purchase\n(ITC Report)", "Generate report", "Gstr2-empty"});
    cases.push_back({std::make_unique<Gstr3BReportScreen>(book.company), "GSTR-3B", "Generate to view report", "Gstr3B-empty"});
    cases.push_back({std::make_unique<Gstr9ReportScreen>(book.company), "GSTR-9 (Annual Return)",
                     "Select Financial Year and click Generate.\nGSTR-9 is annual consolidated return.", "Gstr9-empty"});
    for (Case& item : cases) {
        QStringList texts;
        for (QLabel* label : item.screen->findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(item.title)) << item.title.toStdString();
        EXPECT_TRUE(texts.contains(item.prompt)) << item.title.toStdString();
        // A screen without a choice of period has no day pickers to check and skips this part.
        if (item.screen->periodChoice()) {
            item.screen->periodChoice()->setCurrentIndex(2);
            for (QDateEdit* picker : item.screen->findChildren<QDateEdit*>()) {
                EXPECT_EQ(picker->displayFormat(), "dd/MM/yyyy");
                // The limits are the first and last day of the year selected in SetUp; its end, a
                // millisecond before 1 April 2025, falls on 31 March.
                EXPECT_EQ(picker->minimumDate(), QDate(2024, 4, 1));
                EXPECT_EQ(picker->maximumDate(), QDate(2025, 3, 31));
            }
        }
        item.screen->resize(1000, 400);
        item.screen->show();
        screenshot(item.screen.get(), item.shot);
    }
    // ConfigService is one shared instance, so the pattern loaded above would otherwise stay in
    // force after this test.
    ConfigService::instance().loadAllConfigs("no-company");

    // Over a year: GSTR-1 refuses it, GSTR-2 has no such limit; From after To: GSTR-2 refuses in
    // its own words, GSTR-3B computes it and finds nothing.
    ReturnScreen& gstr1 = *cases[0].screen;
    // The dates are set on the period directly, which allows days outside the range the pickers
    // accept. 1 April 2023 to 1 April 2024 is just past a year.
    gstr1.state().period().pickFrom(LocalTime::at(2023, 4, 1));
    gstr1.state().period().pickTo(LocalTime::at(2024, 4, 1));
    generate(gstr1);
    EXPECT_EQ(SnackBar::current(&gstr1), "Date range cannot be greater than 1 year");
    ReturnScreen& gstr2 = *cases[1].screen;
    gstr2.state().period().pickFrom(LocalTime::at(2023, 4, 1));
    gstr2.state().period().pickTo(LocalTime::at(2024, 5, 31));
    generate(gstr2);
    EXPECT_TRUE(gstr2.state().hasResult());
    // To is still 31 May 2024 from the run above, so moving From to 1 June is enough to reverse
    // the range.
    gstr2.state().period().pickFrom(LocalTime::at(2024, 6, 1));
    generate(gstr2);
    EXPECT_EQ(SnackBar::current(&gstr2), "From date cannot be after To date");
    ReturnScreen& gstr3b = *cases[2].screen;
    gstr3b.state().period().pickFrom(LocalTime::at(2024, 6, 1));
    gstr3b.state().period().pickTo(LocalTime::at(2024, 5, 1));
    generate(gstr3b);
    // A reversed range still yields a result here, unlike on GSTR-2, so an empty return is
    // distinguished from having none.
    EXPECT_TRUE(gstr3b.state().hasResult());
}

TEST_F(ReturnScreensWidgetTest, AnnualReturnOfAYearTheCompanyDoesNotHaveSaysSo) {
    // Built by hand and not through generated(), because the year must be changed before the first
    // computation.
    Gstr9ReportScreen screen(book.company);
    screen.show();
    auto* years = screen.findChild<QComboBox*>();
    // The last entry of the list is a year for which the book holds no financial year.
    years->setCurrentIndex(years->count() - 1);
    generate(screen);
    EXPECT_TRUE(SnackBar::current(&screen).startsWith("Error: No financial year"));
    // With no result to export, the button stays hidden although the screen itself is shown.
    EXPECT_FALSE(screen.exportButton()->isVisible());
}

// On 3 April with the new year selected, "Last Month" is March of the year before, and the
// return reads March's documents in their own year.
TEST_F(ReturnScreensWidgetTest, LastMonthOnTheThirdOfAprilIsMarchWhicheverYearIsSelected) {
    // The second year must exist in the book, since one pass of the loop selects it.
    book.files.seedYear(Book::kNextYear, Book::kCompany, LocalTime::at(2025, 4, 1), LocalTime::at(2026, 4, 1));
    Book::Doc march = Book::sale({Book::line(70000)}, Book::kRegistered, "29");
    march.date = LocalTime::at(2025, 3, 20, 11);
    book.add(march);
    // Moves the installed clock before the screens are built; "Last Month" is worked out from this
    // date and not from the selected year.
    clock.set(LocalTime::at(2025, 4, 3, 10));
    struct Case {
        const char* year;
        std::int64_t start, end;
    };
    // The same expectations are checked with the new year selected and then with the old one. In
    // the first pass March lies outside the selected year, in the second inside it.
    for (const Case& selected : {Case{Book::kNextYear, LocalTime::at(2025, 4, 1), LocalTime::at(2026, 4, 1) - 1},
                                 Case{Book::kYear, LocalTime::at(2024, 4, 1), LocalTime::at(2025, 4, 1) - 1}}) {
        SCOPED_TRACE(selected.year);
        // Replaces the keys written by SetUp, before the screen of this pass is constructed.
        StorageService::addKey("selectedFyId", selected.year);
        StorageService::addKey("selectedFY", Json{{"start_date", selected.start}, {"end_date", selected.end}}.dump());
        Gstr1ReportScreen screen(book.company);
        screen.resize(1000, 640);
        screen.show();
        screen.periodChoice()->setCurrentIndex(1);
        EXPECT_EQ(screen.state().period().fromMs(), LocalTime::at(2025, 3, 1));
        // The period ends on the last millisecond of March, so a document dated 1 April is left
        // out.
        EXPECT_EQ(screen.state().period().toMs(), LocalTime::at(2025, 4, 1) - 1);
        EXPECT_EQ(screen.periodDates()->text(), QStringLiteral("2025-03-01 to 2025-03-31"));
        EXPECT_TRUE(screen.periodDates()->isVisible());
        generate(screen);
        // The book's May 2024 documents share March's financial year but lie outside the month, so
        // the total is 1 and not 5.
        EXPECT_EQ(cell(screen.sections(), 0, 0, 1), QStringLiteral("1"));  // Total Documents: March's sale
        EXPECT_EQ(cell(screen.sections(), 1, 0, 1), QStringLiteral("1"));  // B2B count
        // Both passes would write the same file name, so one of them takes the picture.
        if (std::string(selected.year) == Book::kNextYear) screenshot(&screen, "Gstr1ReportScreen-LastMonthOn3April");
    }
}

}  // namespace
}  // namespace qv
