#include "app/common/ReceiptFile.h"

#include "base/AppError.h"

#include <QDir>
#include <QSaveFile>

namespace qv {

QString ReceiptFile::cleanName(const QString& namePart) {
    static const QString kUnsafe = QStringLiteral("\\/:*?\"<>| ");
    QString clean = namePart;
    for (QChar& c : clean) {
        if (kUnsafe.contains(c)) c = QLatin1Char('_');
    }
    return clean;
}

QString ReceiptFile::path(const QString& folder, const QString& namePart) {
    return QDir(folder).filePath(QStringLiteral("receipt_") + cleanName(namePart) + QStringLiteral(".pdf"));
}

void ReceiptFile::write(const QString& path, const QByteArray& bytes) {
    // Written beside the target and renamed over it, so a failed write never leaves half a receipt
    // in place of an older one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw AppError(file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.commit()) throw AppError(file.errorString().toStdString());
}

}  // namespace qv
