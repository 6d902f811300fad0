#pragma once

#include "domain/TransactionView.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace qv {

// One voucher of the payments screen's list: a dot in its type's colour, its number and type,
// party, date and description, and at the right its amount above the receipt button.
class VoucherTile : public QFrame {
    Q_OBJECT
public:
    explicit VoucherTile(const TransactionView& view, QWidget* parent = nullptr);

    const TransactionView& view() const { return view_; }
    QString titleText() const;
    QString amountText() const;
    QToolButton* receiptButton() const { return receipt_; }

    // The colour of a type's dot and amount.
    static QColor toneColour(const std::string& typeCode);

signals:
    void receiptRequested(const TransactionView& view);

private:
    TransactionView view_;
    QLabel* title_ = nullptr;
    QLabel* amount_ = nullptr;
    QToolButton* receipt_ = nullptr;
};

}  // namespace qv
