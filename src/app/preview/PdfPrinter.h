#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace qv {

// Prints PDF bytes through the platform's print dialog. On a machine without printers the dialog
// starts on printing to a PDF file in the Downloads folder; a file chosen there receives the very
// bytes, and a real printer receives the pages drawn at its resolution.
class PdfPrinter {
public:
    // Shows the dialog for the printer; true when the user chose to print.
    using DialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Replaces the dialog (tests); an empty runner restores it.
    static void setDialogRunner(DialogRunner runner);

    // False when the user cancelled; throws AppError when the bytes cannot be printed.
    static bool print(const QByteArray& pdf, const QString& fileName, QWidget* parent);
};

}  // namespace qv
