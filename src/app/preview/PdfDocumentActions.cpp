/*
 * Carries out the download and print of a PdfDocumentSource. Both go through withPdfBytes, which
 * prepares the job on the calling thread, runs it with AsyncTask and hands the bytes to the action
 * on the UI thread. Failures of these stages meet in one closure that logs the error, shows it and
 * calls `done`. Screens and buttons are held as QPointers, because they may be destroyed while the
 * worker draws.
 */
#include "app/preview/PdfDocumentActions.h"

#include "app/common/AsyncTask.h"
#include "app/common/DownloadsFolder.h"
#include "app/common/ReceiptFile.h"
#include "app/common/SnackBar.h"
#include "app/preview/PdfPrinter.h"
#include "base/AppLogger.h"
#include "pdf/layout/PdfFont.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

namespace qv {
namespace {

constexpr const char* kPdfActionsCaller = "PdfDocumentActions";
constexpr int kPdfActionsSnackMs = 4000;

// One picker for the whole program, created empty on first use; while it is empty,
// choosePdfSavePath opens the real file dialog.
PdfDocumentActions::SavePicker& pdfSavePicker() {
    static PdfDocumentActions::SavePicker picker;
    return picker;
}

QString choosePdfSavePath(QWidget* parent, const QString& title, const QString& proposed) {
    if (const auto& picker = pdfSavePicker()) return picker(parent, title, proposed);
    return QFileDialog::getSaveFileName(parent, title, proposed, QStringLiteral("PDF (*.pdf)"));
}

void tellPdfOutcome(const QPointer<QWidget>& screen, const QString& text, const QColor& colour) {
    if (screen) SnackBar::show(screen, text, colour, kPdfActionsSnackMs);
}

// Makes the bytes on a worker, then hands them to `use` on the UI thread; a failure anywhere is
// logged and shown behind `prefix`.
void withPdfBytes(QWidget* screen, const PdfDocumentSource& source, std::uint32_t color, const QString& prefix,
                  std::function<void(const QByteArray&)> use, std::function<void()> done) {
    const QPointer<QWidget> guard(screen);
    // The error is logged even when the screen is gone; only the message on the screen needs the
    // guard.
    const auto fail = [guard, prefix, done](const QString& error) {
        AppLogger::e((prefix + error).toStdString(), kPdfActionsCaller);
        tellPdfOutcome(guard, prefix + error, SnackBar::failure());
        if (done) done();
    };
    PdfDocumentSource::Job job;
    // Preparing runs before any worker starts, so its exceptions must be caught here; AsyncTask
    // would not see them.
    try {
        job = PdfDocumentActions::prepare(source, color);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    AsyncTask::run(
        screen, std::move(job),
        [guard, use = std::move(use), fail, done](const QByteArray& bytes) {
            if (!guard) return;
            try {
                // `done` waits for `use` to return, so a button disabled for a download stays
                // disabled while the save dialog is open.
                use(bytes);
                if (done) done();
            } catch (const std::exception& e) {
                fail(QString::fromUtf8(e.what()));
            }
        },
        [fail](const TaskError& error) { fail(error.text); });
}

}  // namespace

void PdfDocumentActions::setSavePicker(SavePicker picker) { pdfSavePicker() = std::move(picker); }

void PdfDocumentActions::withButtonDisabled(QAbstractButton* button,
                                            const std::function<void(std::function<void()> done)>& action) {
    // The action may finish after the button is destroyed; the QPointer is then null and enabling
    // is skipped. A null button is accepted too, and the action still runs.
    const QPointer<QAbstractButton> guard(button);
    if (guard) guard->setEnabled(false);
    action([guard] {
        if (guard) guard->setEnabled(true);
    });
}

PdfDocumentSource::Job PdfDocumentActions::prepare(const PdfDocumentSource& source, std::uint32_t color) {
    // Fonts are registered on the UI thread; the worker then only finds the face.
    PdfFont::load();
    return source.makeJob(color);
}

void PdfDocumentActions::download(QWidget* screen, const PdfDocumentSource& source, std::uint32_t color,
                                  std::function<void()> done) {
    const QPointer<QWidget> guard(screen);
    withPdfBytes(
        screen, source, color, source.failurePrefix,
        [guard, source, done](const QByteArray& bytes) {
            const QString path =
                choosePdfSavePath(guard, source.saveDialogTitle, DownloadsFolder::filePath(source.proposedFileName));
            if (path.isEmpty()) return;  // cancelled: nothing to say
            // If writing throws, the success message and the opening are skipped, and withPdfBytes
            // shows the error behind failurePrefix.
            ReceiptFile::write(path, bytes);
            // The message is optional, and calling an empty std::function would throw. The guard
            // matters again because the screen may have closed while the dialog was open.
            if (source.savedMessage) tellPdfOutcome(guard, source.savedMessage(path), SnackBar::success());
            DownloadsFolder::open(path);
        },
        std::move(done));
}

void PdfDocumentActions::print(QWidget* screen, const PdfDocumentSource& source, std::uint32_t color,
                               std::function<void()> done) {
    const QPointer<QWidget> guard(screen);
    withPdfBytes(
        screen, source, color, source.printFailurePrefix,
        [guard, source](const QByteArray& bytes) { PdfPrinter::print(bytes, source.proposedFileName, guard); },
        std::move(done));
}

}  // namespace qv
