// The workbook actions of the item and party masters, driven through their widgets against the
// stand-in server (which reserves the opening-balance numbers).
#include "ScreenTestSupport.h"

#include "app/common/DownloadsFolder.h"
#include "app/common/SnackBar.h"
#include "app/items/ItemScreen.h"
#include "app/parties/PartyScreen.h"
#include "app/shell/MenuBarLayout.h"
#include "app/workbooks/SampleWorkbookDialog.h"
#include "app/workbooks/WorkbookActions.h"
#include "app/workbooks/WorkbookFileDialogs.h"
#include "db/masters/ItemRepo.h"
#include "services/workbooks/XlsxReader.h"
#include "services/workbooks/XlsxWriter.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace qv::test {
namespace {

class WorkbookWidgetTest : public AppTestBase {
protected:
    QTemporaryDir downloads;
    QStringList opened;
    QWidget* host = nullptr;
    SignedUpCompany books;

    void SetUp() override {
        AppTestBase::SetUp();
        DownloadsFolder::setFolderForTests(downloads.path());
        // The lambda captures the fixture itself, so TearDown must replace it before the fixture
        // is destroyed.
        DownloadsFolder::setOpenerForTests([this](const QString& path) {
            opened << path;
            return true;
        });
        books = ScreenTestSupport::signUp("workbooks", "9811100001");
        host = new QWidget;
        host->resize(900, 600);
        host->show();
    }

    void TearDown() override {
        delete host;
        WorkbookFileDialogs::setForTests({}, {});
        DownloadsFolder::setFolderForTests({});
        DownloadsFolder::setOpenerForTests({});
        AppTestBase::TearDown();
    }

    // Pretends the user picks `file` in the open dialog (nothing for an empty text).
    static void pickForUpload(const QString& file) {
        // The path is captured by value because the picker runs after this function has returned.
        // The first argument, the save picker, is emptied by this call, so a test that needs both
        // must set the save picker afterwards.
        WorkbookFileDialogs::setForTests({}, [file](QWidget*, const QString&) { return file; });
    }

    // Requests the dialog twice and expects a single one under `host`. Worker jobs are drained
    // before the count, so a second dialog that arrives late would still be seen. If none appears
    // in time the result is null, which callers must assert before using it.
    SampleWorkbookDialog* openDialog(WorkbookKind kind, std::function<void()> imported = {}) {
        WorkbookActions::upload(host, books.company, kind, imported);
        WorkbookActions::upload(host, books.company, kind, imported);  // a double click opens one dialog
        SampleWorkbookDialog* dialog = nullptr;
        waitUntil([&] { return (dialog = host->findChild<SampleWorkbookDialog*>()) != nullptr; });
        waitForWorkers();
        EXPECT_EQ(host->findChildren<SampleWorkbookDialog*>().size(), 1);
        return dialog;
    }

    // Reads the label on screen rather than the state object, so a message that is set but not
    // displayed fails the test.
    static QString messageOf(SampleWorkbookDialog* dialog) {
        return dialog->findChild<QLabel*>(QStringLiteral("uploadMessage"))->text();
    }

    // The ASSERT macros return from this helper alone, so after a failure the calling test still
    // runs its next lines. A picker must be set beforehand, since the click asks for the file. The
    // wait ends on success and on failure alike; the caller has to check which it was.
    static void uploadAndWait(SampleWorkbookDialog* dialog) {
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Upload Excel File")));
        ASSERT_TRUE(waitUntil([&] { return !dialog->state().busy(); }, 20000));
    }
};

// The file saved by the sample tile is the very file uploaded, so the sample and the importer must
// agree on the layout. A change to the columns of one without the other breaks this test.
TEST_F(WorkbookWidgetTest, EachSampleSavesToDownloadsAndImportsAsIs) {
    struct Case {
        WorkbookKind kind;
        const char* title;
        std::string table;
        int records;
    };
    // Both kinds run against the same company and `host`, which is why the loop must get rid of
    // one dialog before it opens the next.
    for (const Case& c : {Case{WorkbookKind::item, "Upload Items", "item", 4},
                          Case{WorkbookKind::party, "Upload Parties", "party", 3}}) {
        SCOPED_TRACE(c.title);
        bool imported = false;
        // The callback holds a reference to this iteration's `imported`, another reason for the
        // dialog to be gone before the loop body ends.
        SampleWorkbookDialog* dialog = openDialog(c.kind, [&] { imported = true; });
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.title);

        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("sampleTile")), Qt::LeftButton);
        const QString sample = downloads.filePath(QString::fromStdString(workbookKindWord(c.kind)) + "_sample.xlsx");
        EXPECT_EQ(messageOf(dialog), "Sample saved to: " + sample);
        // With an empty list the index is -1, and `value` then returns an empty string. A missing
        // open call is therefore a failed comparison, not an out-of-range access.
        EXPECT_EQ(opened.value(opened.size() - 1), sample);

        pickForUpload(sample);
        uploadAndWait(dialog);
        screenshot(dialog, QStringLiteral("SampleWorkbookDialog-") + c.title);
        EXPECT_EQ(messageOf(dialog), QString::fromStdString(workbookKindWord(c.kind)) +
                                         "(s) added successfully!, Number of Row Effected " +
                                         QString::number(c.records));
        EXPECT_TRUE(imported);
        EXPECT_TRUE(dialog->state().closesSoon());
        // Rows are counted in the database as well, so a success message without stored records
        // does not pass. For parties the count is the three imported ones plus the one from
        // sign-up, hence the "at least" comparison below.
        const auto stored = AppDatabase::shared().queryOne("SELECT COUNT(*) AS n FROM " + c.table +
                                                               " WHERE company_id = ? AND is_deleted = 0",
                                                           {books.company.companyId});
        // The company's cash party comes with sign-up.
        EXPECT_GE(stored->at("n").get<int>(), c.records);
        dialog->close();
        // Qt holds back deferred deletions until control returns to a suitable event loop, so they
        // are flushed by hand on each try. Without this the closed dialog could still be found as
        // a child and upset the single-dialog check of the next round.
        ASSERT_TRUE(waitUntil([&] {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return host->findChild<SampleWorkbookDialog*>() == nullptr;
        }));
    }
}

// Two failures follow each other on one dialog: a cancelled pick, then a file with the wrong
// content. The second message must replace the first, and the dialog must stay usable after both.
TEST_F(WorkbookWidgetTest, AMissingPickOrABadFileIsShownInRedAndCanBeCleared) {
    SampleWorkbookDialog* dialog = openDialog(WorkbookKind::party);
    ASSERT_NE(dialog, nullptr);
    pickForUpload({});
    // The plain click is enough here: with no file picked there is no import to wait for, and the
    // message is checked straight afterwards.
    ASSERT_TRUE(clickButton(dialog, QStringLiteral("Upload Excel File")));
    EXPECT_EQ(messageOf(dialog), "No file selected");
    EXPECT_TRUE(dialog->state().isError());

    // Comma-separated text under an xlsx name gets past a check of the extension, so the refusal
    // has to come from reading the content.
    QFile text(downloads.filePath("parties.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Party Name,Mobile\nAcme,9876543210\n");
    // Closing flushes the buffered text to disk before the import opens the same path.
    text.close();
    pickForUpload(text.fileName());
    uploadAndWait(dialog);
    screenshot(dialog, QStringLiteral("SampleWorkbookDialog-error"));
    EXPECT_EQ(messageOf(dialog), "Failed to add party: The file is not an xlsx workbook "
                                 "(Not a zip archive), 0 Row Effected");
    EXPECT_FALSE(dialog->state().closesSoon());

    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("clearMessageButton")), Qt::LeftButton);
    EXPECT_TRUE(dialog->state().message().isEmpty());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return host->findChild<SampleWorkbookDialog*>() == nullptr; }));
}

TEST_F(WorkbookWidgetTest, ExportsWriteTheChosenFileOrSayThereIsNothing) {
    // The opening balance is given in hundredths: 150050 here is expected as 1500.50 in the
    // exported sheet.
    ScreenTestSupport::addParty(books, "Acme Traders", "Customer", 150050, 1);
    const QString target = downloads.filePath("chosen.xlsx");
    QString proposed;
    WorkbookFileDialogs::setForTests(
        [&](QWidget*, const QString& offered) {
            proposed = offered;
            return target;
        },
        {});

    // An empty page must end in a notice and leave no file behind, not even one with headings
    // alone.
    WorkbookActions::exportItemPage(host, {});
    EXPECT_EQ(SnackBar::current(host), "No items to export");
    EXPECT_FALSE(QFile::exists(target));

    WorkbookActions::exportParties(host, books.company);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(proposed, downloads.filePath("parties.xlsx"));
    // The two spaces before "File" belong to the expected text; the comparison is exact.
    EXPECT_EQ(SnackBar::current(host), "Party Successfully Exported to  File: '" + target + "'");
    const WorkbookRows rows = XlsxReader::readFirstSheetOfFile(target.toStdString());
    // One heading row and at least one party are required before `rows[0][0]` is read.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Party Name");
    bool found = false;
    // The row is searched for because the party from sign-up may stand before it. The balance cell
    // is read just for the row whose name matches, thanks to the short-circuit.
    for (const auto& row : rows) found = found || (row[0] == "Acme Traders" && row[12] == "1500.50");
    EXPECT_TRUE(found);
}

// The item flow through the real screen: the upload button, sample, import, reloaded list and
// export. The dialog is looked up under the screen, which is its parent here.
TEST_F(WorkbookWidgetTest, ItemScreenButtonsImportIntoTheListAndExportItsPage) {
    auto* window = new MenuBarLayout;
    window->resize(1280, 760);
    window->show();
    auto* screen = new ItemScreen(books.company);
    window->changeScreen(screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isInitialLoading(); }));

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("uploadButton")), Qt::LeftButton);
    SampleWorkbookDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen->findChild<SampleWorkbookDialog*>()) != nullptr; }));
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("sampleTile")), Qt::LeftButton);
    pickForUpload(downloads.filePath("item_sample.xlsx"));
    uploadAndWait(dialog);
    // The completion action reloads the page with its stock.
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rowCount() == 4; }));
    ASSERT_TRUE(waitForWorkers());
    screenshot(screen, QStringLiteral("ItemScreen-after-import"));
    dialog->close();

    const QString target = downloads.filePath("page.xlsx");
    // This replaces both pickers, so the open picker set for the import is gone from here on.
    WorkbookFileDialogs::setForTests([&](QWidget*, const QString&) { return target; }, {});
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return SnackBar::current(screen).startsWith("Items Successfully Exported to "); }));
    const WorkbookRows rows = XlsxReader::readFirstSheetOfFile(target.toStdString());
    // Five rows are the heading and the four sample items, so index 1 is the first item.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][0], "Basmati Rice");
    EXPECT_EQ(rows[1][7], "95.00");
    delete window;
}

TEST_F(WorkbookWidgetTest, PartyScreenButtonsImportIntoTheListAndExportEveryParty) {
    auto* window = new MenuBarLayout;
    window->resize(1280, 760);
    window->show();
    auto* screen = new PartyScreen(books.company);
    window->changeScreen(screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_TRUE(waitForWorkers());
    // The starting size is taken after loading and worker jobs have finished; a late row would
    // otherwise be counted as an imported one.
    const std::size_t before = screen->rows().size();  // the cash party of sign-up

    QTest::mouseClick(screen->uploadButton(), Qt::LeftButton);
    SampleWorkbookDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen->findChild<SampleWorkbookDialog*>()) != nullptr; }));
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("sampleTile")), Qt::LeftButton);
    pickForUpload(downloads.filePath("party_sample.xlsx"));
    uploadAndWait(dialog);
    ASSERT_TRUE(waitUntil([&] { return screen->rows().size() == before + 3; }));
    ASSERT_TRUE(waitForWorkers());
    screenshot(screen, QStringLiteral("PartyScreen-after-import"));
    dialog->close();

    const QString target = downloads.filePath("all-parties.xlsx");
    WorkbookFileDialogs::setForTests([&](QWidget*, const QString&) { return target; }, {});
    QTest::mouseClick(screen->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return SnackBar::current(screen).startsWith("Party Successfully Exported to  File: '"); }));
    const WorkbookRows rows = XlsxReader::readFirstSheetOfFile(target.toStdString());
    // The heading comes on top of the old and new parties: with one party from sign-up that is 1 +
    // 3 + 1 = 5 rows.
    EXPECT_EQ(rows.size(), before + 3 + 1);
    delete window;
}

// A workbook stored in pieces of a thousand whose last row is bad: the first thousand parties are
// kept, and the list behind the dialog shows them at once, before anyone tries the file again.
TEST_F(WorkbookWidgetTest, PartiesStoredBeforeAFailedImportShowInTheList) {
    // The inner block ends the writer's life before the import opens the file, after `finish` has
    // completed the workbook.
    const QString file = downloads.filePath("parties-bad-last.xlsx");
    {
        XlsxWriter writer(file.toStdString(), "Parties");
        // All fourteen headings carry the same word, yet a thousand rows are expected to be
        // stored, so the import must go by column position here.
        writer.writeRow(0, std::vector<XlsxCell>(14, XlsxCell::text("heading")));
        // Index 0 is the heading, so index i is sheet row i + 1. Indexes 1 to 1000 fill the first
        // piece, and the nameless index 1001 falls into the second.
        for (int i = 1; i <= 1001; ++i) {
            // Row 1002 has no name.
            const std::string name = i == 1001 ? std::string() : "Party " + std::to_string(i);
            // Each mobile number differs, from 9000000001 upwards, so that no row fails as a
            // duplicate before the bad one. The LL suffix keeps the sum in 64 bits, as these
            // numbers exceed a 32-bit int.
            writer.writeRow(i, {XlsxCell::text(name), XlsxCell::text("Customer"),
                                XlsxCell::text(std::to_string(9000000000LL + i)), {}, {}, {},
                                XlsxCell::text("Street"), XlsxCell::text("400001"), XlsxCell::text("Maharashtra"),
                                {}, {}, {}, XlsxCell::text("0"), XlsxCell::text("0")});
        }
        writer.finish();
    }
    auto* window = new MenuBarLayout;
    window->resize(1366, 768);
    window->show();
    auto* screen = new PartyScreen(books.company);
    window->changeScreen(screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_TRUE(waitForWorkers());
    // Starting from exactly one row is what lets "more than one" further down prove that the list
    // was reloaded.
    ASSERT_EQ(screen->rows().size(), 1U) << "only the cash party of sign-up";

    QTest::mouseClick(screen->uploadButton(), Qt::LeftButton);
    SampleWorkbookDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen->findChild<SampleWorkbookDialog*>()) != nullptr; }));
    pickForUpload(file);
    uploadAndWait(dialog);
    EXPECT_TRUE(dialog->state().isError());
    // The ending alone is compared: the number of stored rows matters here, not the wording of the
    // reason.
    EXPECT_TRUE(messageOf(dialog).endsWith(QStringLiteral("1000 Row Effected"))) << messageOf(dialog).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->rows().size() > 1; }))
        << "the stored parties are listed without leaving the screen";
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(std::any_of(screen->rows().begin(), screen->rows().end(),
                            [](const Party& p) { return p.partyName.rfind("Party ", 0) == 0; }));
    screenshot(window, QStringLiteral("PartyScreen-after-failed-import"));
    dialog->close();
    delete window;
}

// Drives the state without a widget. One object goes through several uploads in a row, so each
// `start` must clear what the previous result left behind.
TEST(WorkbookUploadStateTest, ProgressLineAndMessageFollowTheUpload) {
    WorkbookUploadState state;
    state.noFileSelected();
    EXPECT_EQ(state.message(), "No file selected");
    EXPECT_TRUE(state.isError());

    state.start();
    EXPECT_TRUE(state.busy());
    EXPECT_TRUE(state.message().isEmpty());
    EXPECT_EQ(state.progressText(), "Uploading...");
    // Progress is a fraction of one, so 0.4 is displayed as 40%.
    state.progress(0.4);
    EXPECT_EQ(state.progressText(), "Uploading: 40%");
    state.requestCancel();
    EXPECT_TRUE(state.cancelling());
    // The fields are success, cancelled, number of stored records and message. A cancel counts as
    // an error for display, keeps the dialog open and still reports the 1000 records already
    // stored.
    state.finish({false, true, 1000, "Upload cancelled, 1000 Row Effected"});
    EXPECT_FALSE(state.busy());
    EXPECT_TRUE(state.progressText().isEmpty());
    EXPECT_TRUE(state.isError());
    EXPECT_FALSE(state.closesSoon());
    EXPECT_TRUE(state.storedRecords()) << "the pieces stored before the cancel are listed";

    // A failure after some pieces were stored: the list shows them; one before any shows nothing new.
    state.start();
    state.finish({false, false, 1000, "Failed to add party: Mobile already exists (sheet row 1002), 1000 Row Effected"});
    EXPECT_TRUE(state.isError());
    EXPECT_TRUE(state.storedRecords());
    state.start();
    state.finish({false, false, 0, "Failed to add party: Mobile already exists (sheet row 2), 0 Row Effected"});
    EXPECT_FALSE(state.storedRecords());

    // After a success the line stays at 100%, whereas the cancelled upload above emptied it.
    state.start();
    state.progress(1);
    state.finish({true, false, 3, "party(s) added successfully!, Number of Row Effected 3"});
    EXPECT_EQ(state.progressText(), "Uploading: 100%");
    EXPECT_FALSE(state.isError());
    EXPECT_TRUE(state.closesSoon());
    EXPECT_TRUE(state.storedRecords());
}

}  // namespace
}  // namespace qv::test
