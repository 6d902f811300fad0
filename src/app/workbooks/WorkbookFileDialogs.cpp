/*
 * Asks for workbook paths through Qt's native file dialogs, starting in the Downloads folder.
 * Before showing one, each method looks for an installed picker and, if there is one, returns its
 * answer instead.
 */
#include "app/workbooks/WorkbookFileDialogs.h"

#include "app/common/DownloadsFolder.h"

#include <QFileDialog>

namespace qv {

namespace {

const QString kWorkbookFilter = QStringLiteral("Excel workbook (*.xlsx)");

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
WorkbookFileDialogs::Picker& workbookSavePicker() {
    static WorkbookFileDialogs::Picker picker;
    return picker;
}

WorkbookFileDialogs::Picker& workbookOpenPicker() {
    static WorkbookFileDialogs::Picker picker;
    return picker;
}

}  // namespace

QString WorkbookFileDialogs::savePath(QWidget* parent, const QString& fileName) {
    const QString proposed = DownloadsFolder::filePath(fileName);
    if (workbookSavePicker()) return workbookSavePicker()(parent, proposed);
    QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Export File"), proposed, kWorkbookFilter);
    if (!chosen.isEmpty() && !chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) chosen += ".xlsx";
    return chosen;
}

QString WorkbookFileDialogs::openPath(QWidget* parent) {
    if (workbookOpenPicker()) return workbookOpenPicker()(parent, {});
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Upload Excel File"), DownloadsFolder::path(),
                                        kWorkbookFilter);
}

// The pickers last for the whole process. An empty Picker tests as false, so passing two empty
// ones brings the real dialogs back.
void WorkbookFileDialogs::setForTests(Picker save, Picker open) {
    workbookSavePicker() = std::move(save);
    workbookOpenPicker() = std::move(open);
}

}  // namespace qv
