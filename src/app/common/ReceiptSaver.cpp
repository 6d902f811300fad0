/*
 * Renders a receipt, asks for a folder and writes the file, reporting the outcome in a snack bar
 * on the asking screen. The steps share one try block, so an exception from any of them is logged,
 * shown and turned into an empty path.
 */
#include "app/common/ReceiptSaver.h"

#include "app/common/ReceiptFile.h"
#include "app/common/SnackBar.h"
#include "base/AppLogger.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace qv {

namespace {

constexpr const char* kReceiptSaverCaller = "ReceiptSaver";
constexpr int kReceiptSnackMs = 4000;

// Returns a reference to one static picker, so setFolderPicker() can replace it for later saves.
// It starts empty, which selects the real dialog.
ReceiptSaver::FolderPicker& receiptFolderPicker() {
    static ReceiptSaver::FolderPicker picker;
    return picker;
}

QString chooseReceiptFolder(QWidget* parent) {
    if (const auto& picker = receiptFolderPicker()) return picker(parent);
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose a folder for the receipt"));
}

// Messages only while the screen that asked is still shown.
void tellReceiptOutcome(const QPointer<QWidget>& screen, const QString& text, const QColor& colour) {
    if (screen) SnackBar::show(screen, text, colour, kReceiptSnackMs);
}

}  // namespace

void ReceiptSaver::setFolderPicker(FolderPicker picker) { receiptFolderPicker() = std::move(picker); }

QString ReceiptSaver::save(QWidget* screen, const std::function<QByteArray()>& render, const QString& namePart) {
    // The folder dialog runs its own event loop, in which the screen may be deleted; the guard
    // then turns null and no message is shown.
    const QPointer<QWidget> guard(screen);
    try {
        // A failed render ends here, before the user is asked for a folder.
        const QByteArray bytes = render();
        const QString folder = chooseReceiptFolder(screen);
        if (folder.isEmpty()) {
            tellReceiptOutcome(guard, QStringLiteral("Download cancelled"), SnackBar::failure());
            return {};
        }
        const QString path = ReceiptFile::path(folder, namePart);
        ReceiptFile::write(path, bytes);
        tellReceiptOutcome(guard, QStringLiteral("Receipt saved successfully\n") + path, SnackBar::success());
        return path;
    } catch (const std::exception& e) {
        AppLogger::e("Failed to save receipt", kReceiptSaverCaller, e);
        tellReceiptOutcome(guard, QStringLiteral("Failed to save receipt: ") + QString::fromUtf8(e.what()),
                           SnackBar::failure());
        return {};
    }
}

}  // namespace qv
