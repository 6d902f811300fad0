#pragma once

#include "domain/Company.h"
#include "domain/TransactionView.h"

#include <QByteArray>

namespace qv {

// The one-page receipt of a voucher of the voucher list: the company, "RECEIPT", the voucher's
// date, number, party and payment mode, one row with the voucher's type in words and its amount
// (the total of the credits) with its note beneath, and that total. Dates follow ui_date_format and amounts the configured currency.
class PaymentReceiptPdf {
public:
    // The PDF file; AppError when the font asset is missing or the document cannot be written.
    static QByteArray generate(const Company& company, const TransactionView& view);
};

}  // namespace qv
