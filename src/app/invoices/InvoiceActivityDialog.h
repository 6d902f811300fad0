#pragma once

#include "base/Json.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace qv {

// "View Activity": the vouchers booked against one invoice, oldest first, in a table that scrolls
// both ways.
class InvoiceActivityDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceActivityDialog(const std::vector<Json>& vouchers, bool purchase, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};

}  // namespace qv
