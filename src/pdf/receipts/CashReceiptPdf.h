#pragma once

#include "domain/Company.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// The one-page receipt of a cash-book line, down the left side: the company (name in bold,
// GSTIN, mobile), "Date: " and the line's date, "Cash Receipt", and a table of the line's
// description, direction and amount.
class CashReceiptPdf {
public:
    struct Line {
        QString description;
        QString direction;  // "Cash In" or "Cash Out"
        QString amount;     // formatted with the configured currency
        QString date;       // formatted with ui_date_format
    };

    // The PDF file; without a company the name reads "My Company". AppError when the font asset is
    // missing or the document cannot be written.
    static QByteArray generate(const std::optional<Company>& company, const Line& line);
};

}  // namespace qv
