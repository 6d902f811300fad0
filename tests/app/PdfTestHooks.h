#pragma once

#include "app/common/DownloadsFolder.h"
#include "app/preview/PdfDocumentActions.h"
#include "app/preview/PdfPrinter.h"
#include "support/ExternalReader.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace qv::test {

// Stands for the dialogs a user answers when a document is printed or saved as PDF, for the life
// of the object: downloads go to a folder of their own, the save dialog takes the name proposed
// (or an answer set here), and the print dialog prints to the PDF file it proposes, as on a
// machine without printers.
class PdfTestHooks {
public:
    PdfTestHooks() {
        DownloadsFolder::setFolderForTests(folder_.path());
        DownloadsFolder::setOpenerForTests([this](const QString& file) {
            opened << file;
            return true;
        });
        PdfDocumentActions::setSavePicker([this](QWidget*, const QString& title, const QString& proposed) {
            ++pickerCalls;
            pickerTitle = title;
            pickerProposal = proposed;
            return pickerAnswer.value_or(proposed);
        });
        PdfPrinter::setDialogRunner([this](QPrinter& printer, QWidget*) {
            ++printCalls;
            printerFormat = printer.outputFormat();
            if (printerFormat != QPrinter::PdfFormat) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(DownloadsFolder::filePath(printer.docName()));
            }
            if (printTo) printer.setOutputFileName(*printTo);
            return true;
        });
    }
    ~PdfTestHooks() {
        PdfDocumentActions::setSavePicker({});
        PdfPrinter::setDialogRunner({});
        DownloadsFolder::setFolderForTests({});
        DownloadsFolder::setOpenerForTests({});
    }
    PdfTestHooks(const PdfTestHooks&) = delete;
    PdfTestHooks& operator=(const PdfTestHooks&) = delete;

    // A file of the downloads folder.
    QString path(const QString& fileName) const { return folder_.filePath(fileName); }

    static bool hasPdfToText() { return ExternalReader::hasProgram("pdftotext"); }

    // The text of a PDF file, read with pdftotext.
    static std::string pdfText(const QString& path) {
        QProcess process;
        process.start("pdftotext", {path, "-"});
        process.waitForFinished(30000);
        return process.readAllStandardOutput().toStdString();
    }

    // The text of PDF bytes (written to a file of the folder first).
    std::string pdfText(const QByteArray& bytes) const {
        const QString file = folder_.filePath("shown-for-text.pdf");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
        out.close();
        return pdfText(file);
    }

    int pickerCalls = 0, printCalls = 0;  // how often each dialog was shown
    QStringList opened;                   // the saved files handed to the desktop to open
    QString pickerTitle, pickerProposal;
    std::optional<QString> pickerAnswer;  // none: the proposal is taken; empty: cancelled
    std::optional<QString> printTo;       // a file of the user's choice instead of the proposal
    QPrinter::OutputFormat printerFormat = QPrinter::NativeFormat;

private:
    QTemporaryDir folder_;
};

}  // namespace qv::test
