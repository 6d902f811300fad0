#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace qv {

// One document as the preview, print and download see it: a snapshot of it made on the UI thread
// for a colour, which a worker turns into PDF bytes, and the texts of its save dialog.
struct PdfDocumentSource {
    using Job = std::function<QByteArray()>;

    QString docLabel{};           // "Invoice", "Purchase", "Credit Note" ... (the dialog's title)
    QString saveDialogTitle{};    // "Save Invoice"
    QString proposedFileName{};   // "SALE_INV-0001.pdf"
    // The green message after a save, given the path.
    std::function<QString(const QString& path)> savedMessage{};
    QString failurePrefix = QStringLiteral("Download error: ");
    QString printFailurePrefix = QStringLiteral("Print failed: ");
    // Called on the UI thread; the job it returns owns everything it reads.
    std::function<Job(std::uint32_t primaryColor)> makeJob{};
};

}  // namespace qv
