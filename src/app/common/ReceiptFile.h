#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Where the receipt of a single entry (a voucher, a cash-book line) is saved: "receipt_", a name
// part and ".pdf" in the folder the user chose. The name part is a voucher number or a formatted
// date, which may hold characters no file name on the user's system can carry, so those become "_".
class ReceiptFile {
public:
    // The name part with each \ / : * ? " < > | and blank replaced by "_".
    static QString cleanName(const QString& namePart);
    // "<folder>/receipt_<clean name part>.pdf".
    static QString path(const QString& folder, const QString& namePart);
    // Writes the bytes over any file of that name; AppError with the reason when it cannot.
    static void write(const QString& path, const QByteArray& bytes);
};

}  // namespace qv
