#pragma once

#include <QString>

namespace qv {

// The file names proposed when a document is saved as PDF. The characters \ / : * ? " < > | (and,
// where said, blanks) become "_", as in receipt names.
class PdfFileNames {
public:
    // Invoice editor: "<doc type>_<number>.pdf" ("SALE_INV_25-26_7.pdf").
    static QString invoiceEditor(const QString& docType, const QString& docNumber);
    // Note editor: "<doc type><number>.pdf", blanks kept ("CREDIT_NOTECRN_25-26_3.pdf").
    static QString noteEditor(const QString& docType, const QString& docNumber);
    // Orders (editor and list): "Order_<number>.pdf", blanks kept.
    static QString order(const QString& orderNumber);
    // Lists: "<list title>_<number or DRAFT>.pdf" ("Sale_Invoice_INV_25-26_7.pdf").
    static QString list(const QString& listTitle, const QString& docNumber);

    // The characters above made "_", blanks kept.
    static QString cleanKeepingBlanks(const QString& text);
};

}  // namespace qv
