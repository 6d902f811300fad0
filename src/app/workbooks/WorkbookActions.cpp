/*
 * Joins the file dialogs, background reads, workbook export and import dialog into the actions of
 * the master screens. Exports ask for the path first and end quietly if none is chosen. An upload
 * looks up the financial year on a worker and opens the dialog from the callback, guarded by a
 * property on the screen.
 */
#include "app/workbooks/WorkbookActions.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/workbooks/FileExportHelper.h"
#include "app/workbooks/SampleWorkbookDialog.h"
#include "app/workbooks/WorkbookFileDialogs.h"
#include "db/masters/PartyRepo.h"
#include "db/reports/ReportRepo.h"


namespace qv {

void WorkbookActions::exportItemPage(QWidget* screen, std::vector<Item> pageRows) {
    const QString path = WorkbookFileDialogs::savePath(screen, QStringLiteral("items.xlsx"));
    if (path.isEmpty()) return;
    FileExportHelper::exportItems(screen, path, std::move(pageRows));
}

void WorkbookActions::exportParties(QWidget* screen, const Company& company) {
    const QString path = WorkbookFileDialogs::savePath(screen, QStringLiteral("parties.xlsx"));
    if (path.isEmpty()) return;
    // Two background steps follow each other: this one reads the parties, and its callback starts
    // the second, which writes the file. A company without parties is refused only there, after
    // the path has been chosen.
    AsyncTask::run(
        screen, [companyId = company.companyId] { return PartyRepo::getAllPartiesForExport(companyId); },
        [screen, path](std::vector<Party> parties) { FileExportHelper::exportItems(screen, path, std::move(parties)); },
        [screen](const QString& error) {
            SnackBar::show(screen, QStringLiteral("Export failed: ") + error, SnackBar::failure(), 5000);
        });
}

void WorkbookActions::upload(QWidget* screen, const Company& company, WorkbookKind kind,
                             std::function<void()> imported) {
    // A second click while the year is looked up, or while the dialog is open, opens nothing more.
    static const char* const kOpening = "workbookUploadOpening";
    // The property covers the time before the dialog exists, and findChild the time after. Both
    // belong to the screen, so another screen can still open its own.
    if (screen->property(kOpening).toBool() || screen->findChild<SampleWorkbookDialog*>()) return;
    screen->setProperty(kOpening, true);
    AsyncTask::run(
        screen, [companyId = company.companyId] { return ReportRepo::getOpenFinancialYear(companyId); },
        [screen, company, kind, imported = std::move(imported)](std::string fyId) {
            screen->setProperty(kOpening, false);
            const QString title = kind == WorkbookKind::item ? QStringLiteral("Upload Items")
                                                             : QStringLiteral("Upload Parties");
            SampleWorkbookDialog::openSamplePopup(screen, title, kind, company, fyId, imported);
        },
        [screen](const QString& error) {
            // Cleared on failure as well as on success; otherwise this screen would ignore further
            // upload clicks.
            screen->setProperty(kOpening, false);
            SnackBar::show(screen, error, SnackBar::failure());
        });
}

}  // namespace qv
