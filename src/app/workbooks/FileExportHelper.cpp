/*
 * Writes a list of items or parties to a workbook on a worker and reports the result on the
 * screen. Both public overloads go through one template and differ only in the write function and
 * the success text they pass to it.
 */
#include "app/workbooks/FileExportHelper.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "services/workbooks/ItemWorkbook.h"
#include "services/workbooks/PartyWorkbook.h"

namespace qv {

namespace {

constexpr int kExportSnackMs = 5000;

// The common course of both exports: refuse an empty list, write on a worker, report.
template <typename Record, typename Write>
void exportWorkbook(QWidget* screen, const QString& path, std::vector<Record> records, Write write,
                    QString successText) {
    if (records.empty()) {
        SnackBar::show(screen, QStringLiteral("No items to export"), SnackBar::failure(), kExportSnackMs);
        return;
    }
    // The worker owns the path text and the records, so it reads nothing of the caller's, whose
    // arguments may be gone by the time it runs. The two callbacks use `screen` only to show the
    // result.
    AsyncTask::run(
        screen, [file = path.toStdString(), records = std::move(records), write] { write(file, records); },
        [screen, successText] { SnackBar::show(screen, successText, SnackBar::success(), kExportSnackMs); },
        [screen](const QString& error) {
            SnackBar::show(screen, QStringLiteral("Export failed: ") + error, SnackBar::failure(), kExportSnackMs);
        });
}

}  // namespace

void FileExportHelper::exportItems(QWidget* screen, const QString& path, std::vector<Item> items) {
    exportWorkbook(screen, path, std::move(items), &ItemWorkbook::write,
                   QStringLiteral("Items Successfully Exported to ") + path);
}

void FileExportHelper::exportItems(QWidget* screen, const QString& path, std::vector<Party> parties) {
    exportWorkbook(screen, path, std::move(parties), &PartyWorkbook::write,
                   QStringLiteral("Party Successfully Exported to  File: '") + path + QStringLiteral("'"));
}

}  // namespace qv
