#pragma once

#include <QWidget>

#include "app/documents/PickBox.h"
#include "services/documents/ItemRow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The item entry row of a document editor under its column headings: the item box (opens the item
// search), quantity, unit (set by the item), discount (invoices only), rate and "+ Add" / "Update",
// with the field messages below. Enter in a typed cell presses the button, so a line goes in
// without the mouse; a typed cell entered by Tab or by a click has its text selected, so what is
// typed replaces the figure the row filled in.
class ItemEntryRow : public QWidget {
    Q_OBJECT
public:
    enum class Field { Qty, Discount, Rate };

    ItemEntryRow(bool withDiscount, QWidget* parent = nullptr);

    void show(const ItemRow& row, bool readOnly);
    PickBox* itemButton() const { return item_; }
    QLineEdit* qty() const { return qty_; }
    QLineEdit* unit() const { return unit_; }
    QLineEdit* discount() const { return discount_; }
    QLineEdit* rate() const { return rate_; }
    QPushButton* addButton() const { return add_; }
    // The first field the row refuses and the message under it; both null when none is refused.
    struct Refusal {
        QWidget* field = nullptr;
        QLabel* message = nullptr;
    };
    Refusal firstRefusal() const;

signals:
    void pickRequested();
    void edited(qv::ItemEntryRow::Field field, const QString& text);
    void addPressed();

private:
    QLineEdit* typedCell(Field field, const QString& name);

    PickBox* item_ = nullptr;
    QLineEdit* qty_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QPushButton* add_ = nullptr;
    QLabel* qtyError_ = nullptr;
    QLabel* unitError_ = nullptr;
    QLabel* rateError_ = nullptr;
    QLabel* discountError_ = nullptr;
};

}  // namespace qv
