#pragma once

#include "app/items/StockAdjustmentForm.h"
#include "app/navigation/GuardedDialog.h"
#include "domain/Company.h"
#include "domain/Item.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class BusyButton;
class LabeledTextField;

// Raises or lowers one item's stock outside any document: a "STOCK_ADJ" movement and, when it
// has a value, a voucher numbered "SA" by the server, in the company's open year. The save
// button is disabled while the adjustment is booked, so a double click books it once.
class StockAdjustmentDialog : public GuardedDialog {
    Q_OBJECT
public:
    StockAdjustmentDialog(const Company& company, Item item, QWidget* parent = nullptr);

    StockAdjustmentForm& form() { return form_; }
    QComboBox* typeBox() const { return type_; }
    LabeledTextField* quantityField() const { return quantity_; }
    QComboBox* reasonBox() const { return reason_; }
    QLabel* reasonError() const { return reasonError_; }
    QPushButton* dateButton() const { return date_; }
    LabeledTextField* notesField() const { return notes_; }
    BusyButton* saveButton() const { return save_; }

    void save();

signals:
    void adjusted();

private:
    Company company_;
    Item item_;
    StockAdjustmentForm form_;
    QString dateFormat_;
    QComboBox* type_ = nullptr;
    LabeledTextField* quantity_ = nullptr;
    QComboBox* reason_ = nullptr;
    QLabel* reasonError_ = nullptr;
    QPushButton* date_ = nullptr;
    LabeledTextField* notes_ = nullptr;
    BusyButton* save_ = nullptr;

    void pickDate();
    void showDate();
};

}  // namespace qv
