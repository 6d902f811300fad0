/*
 * Builds proposed PDF names by cleaning each text part through ReceiptFile and joining the results
 * with fixed pieces.
 */
#include "app/preview/PdfFileNames.h"

#include "app/common/ReceiptFile.h"

#include <QStringList>

namespace qv {

// Splitting at blanks hides them from cleanName(), which would turn them into "_"; the join puts
// them back. "CRN 25/26" becomes "CRN 25_26".
QString PdfFileNames::cleanKeepingBlanks(const QString& text) {
    QStringList parts = text.split(QLatin1Char(' '));
    for (QString& part : parts) part = ReceiptFile::cleanName(part);
    return parts.join(QLatin1Char(' '));
}

// The number is trimmed before cleaning, so blanks around it don't end up as "_" in the name.
QString PdfFileNames::invoiceEditor(const QString& docType, const QString& docNumber) {
    return ReceiptFile::cleanName(docType) + "_" + ReceiptFile::cleanName(docNumber.trimmed()) + ".pdf";
}

QString PdfFileNames::noteEditor(const QString& docType, const QString& docNumber) {
    return docType + cleanKeepingBlanks(docNumber) + ".pdf";
}

QString PdfFileNames::order(const QString& orderNumber) {
    return QStringLiteral("Order_") + cleanKeepingBlanks(orderNumber.trimmed()) + QStringLiteral(".pdf");
}

QString PdfFileNames::list(const QString& listTitle, const QString& docNumber) {
    return ReceiptFile::cleanName(listTitle) + "_" + ReceiptFile::cleanName(docNumber.isEmpty() ? "DRAFT" : docNumber) +
           ".pdf";
}

}  // namespace qv
