#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace qv {

// The save of a single entry's receipt, shared by the voucher list and the cash book: the PDF is
// made first, then the user chooses a folder, then "receipt_<name part>.pdf" is written there (see
// ReceiptFile) and the screen says how it went.
class ReceiptSaver {
public:
    // Answers the choose-folder dialog: the folder, empty when the user cancelled.
    using FolderPicker = std::function<QString(QWidget* parent)>;
    // Replaces the dialog (tests); an empty picker restores it.
    static void setFolderPicker(FolderPicker picker);

    // The path written, empty when nothing was. Failures of `render` and of the write show
    // "Failed to save receipt: " and the reason; no folder shows "Download cancelled".
    static QString save(QWidget* screen, const std::function<QByteArray()>& render, const QString& namePart);
};

}  // namespace qv
