/*
 * Sends PDF bytes to a printer or to a file, as the user decides in the print dialog. print()
 * prepares the printer, runs the dialog and then looks at the output format it was left with. For
 * a PDF file the bytes are written unchanged; otherwise the pages are drawn as images.
 */
#include "app/preview/PdfPrinter.h"

#include "app/common/DownloadsFolder.h"
#include "app/common/ReceiptFile.h"
#include "base/AppError.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qv {
namespace {

// A function-local static is created on first use, and returning a reference lets
// setDialogRunner() replace it.
PdfPrinter::DialogRunner& pdfPrinterRunner() {
    static PdfPrinter::DialogRunner runner;
    return runner;
}

bool runPdfPrintDialog(QPrinter& printer, QWidget* parent) {
    if (const auto& runner = pdfPrinterRunner()) return runner(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Each page rendered at the printer's resolution (at most 300 dpi) and fitted to its page.
void paintPdfPages(const QByteArray& pdf, QPrinter& printer) {
    // QBuffer needs a non-const array. The document is declared after the buffer and the copy, so
    // it is destroyed before what it reads from.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        throw AppError("The document could not be read for printing");
    }
    QPainter painter;
    if (!painter.begin(&printer)) throw AppError("The printer could not be started");
    const int dpi = std::min(printer.resolution(), 300);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) throw AppError("The printer refused a new page");
        const QSizeF points = document.pagePointSize(page);
        // Page sizes are in points, 72 to the inch: an A4 page of 595 x 842 at 300 dpi becomes
        // 2479 x 3508 pixels.
        const QImage image = document.render(page, (points * dpi / 72.0).toSize());
        const QRect target = painter.viewport();
        const QSize fitted = image.size().scaled(target.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(target.topLeft(), fitted), image);
    }
    painter.end();
}

}  // namespace

void PdfPrinter::setDialogRunner(DialogRunner runner) { pdfPrinterRunner() = std::move(runner); }

bool PdfPrinter::print(const QByteArray& pdf, const QString& fileName, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileName);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(DownloadsFolder::filePath(fileName));
    }
    if (!runPdfPrintDialog(printer, parent)) return false;
    // The format is read after the dialog, since the user may have switched between a file and a
    // printer there.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        ReceiptFile::write(printer.outputFileName(), pdf);
        return true;
    }
    paintPdfPages(pdf, printer);
    return true;
}

}  // namespace qv
