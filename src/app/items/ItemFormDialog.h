#pragma once

#include "app/items/ItemForm.h"
#include "app/navigation/GuardedDialog.h"
#include "domain/Company.h"

#include <QStringList>

#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace qv {

class BusyButton;
class LabeledTextField;
class SearchableChoice;
struct TaskError;

// The popup of the item master in which an item is created ("Add Item") or edited ("Update
// Item"). It checks its fields (ItemForm), offers to restore a deleted item of the same name or
// code, and stores the item on a worker; creating one needs the server for its opening voucher
// number. Emits `saved` or `restored` and closes on success; stays open, saying why, otherwise.
class ItemFormDialog : public GuardedDialog {
    Q_OBJECT
public:
    ItemFormDialog(const Company& company, const QStringList& categories, std::optional<Item> item = std::nullopt,
                   QWidget* parent = nullptr);

    ItemForm& form() { return form_; }
    LabeledTextField* field(ItemForm::Field field) const;
    LabeledTextField* locationField() const { return location_; }
    LabeledTextField* minStockField() const { return minStock_; }
    LabeledTextField* expiryField() const { return expiry_; }
    SearchableChoice* baseUnitChoice() const { return baseUnit_; }
    SearchableChoice* packUnitChoice() const { return packUnit_; }
    SearchableChoice* categoryChoice() const { return category_; }
    QComboBox* gstBox() const { return gst_; }
    QComboBox* cessBox() const { return cess_; }
    QComboBox* discountTypeBox() const { return discountType_; }
    QPushButton* productButton() const { return product_; }
    QPushButton* serviceButton() const { return service_; }
    QTabWidget* tabs() const { return tabs_; }
    BusyButton* actionButton() const { return action_; }
    QListWidget* customList() const { return customList_; }

    // What the action button does.
    void save();

signals:
    void saved();
    void restored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Company company_;
    ItemForm form_;
    std::map<ItemForm::Field, LabeledTextField*> fields_;
    LabeledTextField* location_ = nullptr;
    LabeledTextField* minStock_ = nullptr;
    LabeledTextField* expiry_ = nullptr;
    QPushButton* product_ = nullptr;
    QPushButton* service_ = nullptr;
    SearchableChoice* baseUnit_ = nullptr;
    SearchableChoice* packUnit_ = nullptr;
    SearchableChoice* category_ = nullptr;
    QComboBox* gst_ = nullptr;
    QComboBox* cess_ = nullptr;
    QLabel* cessLabel_ = nullptr;
    QComboBox* discountType_ = nullptr;
    QLabel* discountSign_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* taxesRow_ = nullptr;
    QWidget* batchRow_ = nullptr;
    QComboBox* pendingType_ = nullptr;
    QLineEdit* pendingName_ = nullptr;
    QStackedWidget* pendingValue_ = nullptr;
    QLineEdit* pendingText_ = nullptr;
    QPushButton* pendingDate_ = nullptr;
    QListWidget* customList_ = nullptr;
    BusyButton* action_ = nullptr;

    QWidget* buildIdentity();
    QWidget* buildUnits();
    QWidget* buildPricing();
    QWidget* buildStock();
    QWidget* buildCustomFields();
    LabeledTextField* addField(ItemForm::Field field, const QString& label, QWidget* parent);
    LabeledTextField* plainField(const QString& label, QWidget* parent);

    // Shows what the form holds now: type, units, pack size, taxes and labels.
    void refresh();
    void refreshPending();
    void refreshCustomList();
    void readTexts();
    void pickExpiry();
    void pickPendingDate();
    void afterLookup(const std::optional<Item>& found);
    void offerRestore(const Item& deleted);
    void store();
    void showFailure(const TaskError& error);
    void setBusy(bool busy);
};

}  // namespace qv
