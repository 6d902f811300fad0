// The four GST return screens over a small hand-made book: generate, read the sections, export.
#include "AppTestBase.h"
#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/returns/Gstr1ReportScreen.h"
#include "app/returns/Gstr2ReportScreen.h"
#include "app/returns/Gstr3BReportScreen.h"
#include "app/returns/Gstr9ReportScreen.h"
#include "base/Clock.h"
#include "services/returns/ReturnBook.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "support/FixedClock.h"

#include <QComboBox>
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

namespace qv {
namespace {

using Book = test::ReturnBook;

class ReturnScreensWidgetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Book book;
    FixedClock clock{LocalTime::at(2024, 5, 20, 12)};

    void SetUp() override {
        test::testApp();
        Clock::install(&clock);
        StorageService::install(std::make_shared<MemoryPreferenceStore>(),
                                std::make_shared<FileKeySecretProtector>(dir.filePath("key.bin").toStdString()));
        StorageService::addKey("selectedFyId", Book::kYear);
        StorageService::addKey("selectedFY", Json{{"start_date", LocalTime::at(2024, 4, 1)},
                                                  {"end_date", LocalTime::at(2025, 4, 1) - 1}}.dump());
        Book::Line cessed = Book::line(250000);
        cessed.cess = 30000;
        book.add(Book::sale({Book::line(100000), cessed}, Book::kRegistered, "29"));
        book.add(Book::sale({Book::line(30'000'000, 1800, true)}, {}, "24"));
        book.add(Book::sale({Book::line(8000, 0)}, {}, "96"));
        book.add(Book::note("CREDIT_NOTE", "SALE", {Book::line(20000)}, Book::kRegistered, "29"));
        book.add(Book::purchase({Book::line(400000), Book::line(50000, 500)}));
        book.add(Book::note("DEBIT_NOTE", "PURCHASE", {Book::line(40000)}, std::string("27AABS0001A1Z1")));
    }
    void TearDown() override { Clock::install(nullptr); }

    // Generates the return and waits for the worker computing it; the button waits meanwhile.
    static void generate(ReturnScreen& screen) {
        screen.generate();
        EXPECT_TRUE(screen.isGenerating());
        QElapsedTimer clock;
        clock.start();
        while (AsyncTask::pending().load() > 0 && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_FALSE(screen.isGenerating()) << "the return was not computed in time";
    }

    template <class Screen>
    std::unique_ptr<Screen> generated() {
        auto screen = std::make_unique<Screen>(book.company);
        screen->resize(1000, 640);
        screen->setFolderChooser([this](QWidget*, const QString&) { return dir.path(); });
        screen->show();
        generate(*screen);
        return screen;
    }
    // With QV_SCREENSHOT_DIR set, the screen as <dir>/<name>.png.
    static void screenshot(QWidget* widget, const QString& name) {
        const QByteArray folder = qgetenv("QV_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        std::filesystem::create_directories(folder.toStdString());
        QApplication::processEvents();
        widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
    static QString cell(QTabWidget* tabs, int tab, int row, int column) {
        auto* table = qobject_cast<QTableWidget*>(tabs->widget(tab));
        return table && table->item(row, column) ? table->item(row, column)->text() : QString();
    }
};

TEST_F(ReturnScreensWidgetTest, Gstr1ShowsSectionsAndExportsWorkbookAndPortalJson) {
    auto screen = generated<Gstr1ReportScreen>();
    QTabWidget* tabs = screen->sections();
    ASSERT_EQ(tabs->count(), 10);
    EXPECT_EQ(tabs->tabText(0), "Summary");
    EXPECT_EQ(cell(tabs, 0, 0, 0), "Total Documents");
    EXPECT_EQ(cell(tabs, 0, 0, 1), "4");
    EXPECT_EQ(tabs->tabText(2), "B2CL (High value unregistered)");
    EXPECT_EQ(cell(tabs, 2, 0, 1), "1");
    EXPECT_TRUE(screen->exportButton()->isVisible());
    screenshot(screen.get(), "Gstr1ReportScreen");

    screen->exportWorkbook();
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("GSTR1_2024-05-01_to_2024-05-20.xlsx").toStdString()));

    QString shown;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = screen->portalJsonDialog();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Save JSON") button->click();
        }
        dialog->reject();
    });
    screen->showPortalJson();
    EXPECT_TRUE(shown.contains("\"fp\": \"052024\""));
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("GSTR1_27AAACR0001B1Z5_052024.json").toStdString()));
    EXPECT_EQ(SnackBar::current(screen.get()), "GST Portal JSON saved successfully");
}

TEST_F(ReturnScreensWidgetTest, FailedComputationKeepsTheShownReturn) {
    auto screen = generated<Gstr1ReportScreen>();
    ASSERT_EQ(screen->sections()->count(), 10);
    book.files.db().execute("UPDATE invoice SET igst_paise = 'lots'");
    generate(*screen);
    EXPECT_TRUE(SnackBar::current(screen.get()).startsWith("Failed: "));
    EXPECT_EQ(cell(screen->sections(), 0, 0, 1), "4");
}

TEST_F(ReturnScreensWidgetTest, CompanyWithoutGstinGetsNoPortalDialog) {
    book.company.gstin.reset();
    auto screen = generated<Gstr1ReportScreen>();
    screen->showPortalJson();
    EXPECT_EQ(screen->portalJsonDialog(), nullptr);
    EXPECT_EQ(SnackBar::current(screen.get()), "Company GSTN not found");
}

TEST_F(ReturnScreensWidgetTest, InwardSummaryAndAnnualScreensShowTheirFigures) {
    auto gstr2 = generated<Gstr2ReportScreen>();
    EXPECT_EQ(gstr2->sections()->count(), 5);
    EXPECT_EQ(cell(gstr2->sections(), 0, 7, 0), "Reversed ITC");
    screenshot(gstr2.get(), "Gstr2ReportScreen");

    auto gstr3b = generated<Gstr3BReportScreen>();
    ASSERT_EQ(gstr3b->sections()->count(), 5);
    EXPECT_EQ(gstr3b->sections()->tabText(4), "6 Payment of Tax");
    screenshot(gstr3b.get(), "Gstr3BReportScreen");

    auto gstr9 = generated<Gstr9ReportScreen>();
    ASSERT_EQ(gstr9->sections()->count(), 6);
    EXPECT_EQ(cell(gstr9->sections(), 0, 0, 1), "FY 2024-2025");
    screenshot(gstr9.get(), "Gstr9ReportScreen");
    gstr9->exportWorkbook();
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("GSTR9_FY_2024-2025.xlsx").toStdString()));
}

TEST_F(ReturnScreensWidgetTest, AnnualReturnOfAYearTheCompanyDoesNotHaveSaysSo) {
    Gstr9ReportScreen screen(book.company);
    screen.show();
    auto* years = screen.findChild<QComboBox*>();
    years->setCurrentIndex(years->count() - 1);
    generate(screen);
    EXPECT_TRUE(SnackBar::current(&screen).startsWith("Error: No financial year"));
    EXPECT_FALSE(screen.exportButton()->isVisible());
}

TEST_F(ReturnScreensWidgetTest, LastMonthIsKeptInsideTheYear) {
    Gstr3BReportScreen screen(book.company);
    screen.periodChoice()->setCurrentIndex(1);
    EXPECT_EQ(screen.state().period().fromMs(), LocalTime::at(2024, 4, 1));
    EXPECT_EQ(screen.state().period().toMs(), LocalTime::at(2024, 5, 1) - 1);
    clock.set(LocalTime::at(2024, 4, 10));
    screen.periodChoice()->setCurrentIndex(0);
    screen.periodChoice()->setCurrentIndex(1);  // March lies before the year
    EXPECT_EQ(screen.state().period().fromMs(), LocalTime::at(2024, 4, 1));
    EXPECT_EQ(screen.state().period().toMs(), LocalTime::at(2024, 4, 1));
}

}  // namespace
}  // namespace qv
