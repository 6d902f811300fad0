#pragma once

#include "app/navigation/GuardedDialog.h"
#include "domain/Company.h"
#include "services/payments/PaymentEntry.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabBar;
class QWidget;

namespace qv {

class BusyButton;
class LabeledTextField;

// The add popup of the payments screen: records a payment received, a payment made or an
// expense. It edits the screen's entry in place; each opening starts from an empty entry, and a
// successful save closes the popup and tells the screen through `saved`.
class AddTransactionPopup : public GuardedDialog {
    Q_OBJECT
public:
    AddTransactionPopup(const Company& company, PaymentEntry& entry, QWidget* parent);

    PaymentTab currentTab() const;
    // The first field of the tab shown: the party, or the category of an expense.
    void focusFirstField();
    void selectTab(PaymentTab tab);

    QLineEdit* partyField() const { return party_; }
    QWidget* amountField() const;
    QComboBox* modeBox() const { return mode_; }
    QComboBox* categoryBox() const { return category_; }
    QDateEdit* dateField() const { return date_; }
    QWidget* descriptionField() const;
    BusyButton* saveButton() const { return save_; }
    // The message under each field, empty when it shows none.
    QString partyError() const;
    QString amountError() const;
    QString categoryError() const;
    QString dateError() const;

    // Opens the party pick list, searching for `typed` when it was opened by typing; the picked
    // party fills the field.
    void chooseParty(const QString& typed = {});
    // Asks for confirmation and, on "Yes", books the entry of the tab shown.
    void saveTransaction();
    // The category list changed (loaded or a category added).
    void showCategories();

    void reject() override;

signals:
    void saved();
    // The user added expense categories; the screen reloads its list.
    void categoriesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitleRow();
    QWidget* buildForm();
    QWidget* buildPartyRow(QWidget* parent);
    QWidget* buildCategoryRow(QWidget* parent);
    void showTab();
    void showEntry();
    bool showCheck(const PaymentEntry::Check& check);
    void post(const PaymentRequest& request);
    void setSaving(bool saving);
    void addExpenseCategory();
    static void showError(QLabel* label, const std::string& message);

    Company company_;
    PaymentEntry& entry_;
    QTabBar* tabs_ = nullptr;
    QWidget* partyRow_ = nullptr;
    QLineEdit* party_ = nullptr;
    QLabel* partyError_ = nullptr;
    QWidget* categoryRow_ = nullptr;
    QComboBox* category_ = nullptr;
    QLabel* categoryError_ = nullptr;
    LabeledTextField* amount_ = nullptr;
    QComboBox* mode_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* dateError_ = nullptr;
    LabeledTextField* description_ = nullptr;
    BusyButton* save_ = nullptr;
    QLabel* addExpense_ = nullptr;
};

}  // namespace qv
