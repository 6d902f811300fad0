#pragma once

#include "domain/BankAccount.h"
#include "app/navigation/UnsavedInput.h"
#include "domain/Company.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class BusyButton;
class LabeledTextField;

// The company's bank accounts: the total of their opening balances, the form that adds one (an
// IFSC lookup fills in bank and branch), and one card per account with its primary mark or a
// "Set Primary" button. Text typed into the form and not saved is unsaved input.
class BankAccountScreen : public QWidget, public UnsavedInput {
    Q_OBJECT
public:
    explicit BankAccountScreen(const Company& company, QWidget* parent = nullptr);

    void reload();

    const std::vector<BankAccount>& accounts() const { return accounts_; }
    bool isLoading() const { return loading_; }
    LabeledTextField* displayNameField() const { return displayName_; }
    LabeledTextField* bankNameField() const { return bankName_; }
    LabeledTextField* ifscField() const { return ifsc_; }
    LabeledTextField* branchField() const { return branch_; }
    LabeledTextField* accountNumberField() const { return accountNumber_; }
    LabeledTextField* openingBalanceField() const { return openingBalance_; }
    LabeledTextField* upiIdField() const { return upiId_; }
    QPushButton* saveButton() const;
    QLabel* totalLabel() const { return total_; }
    bool hasUnsavedInput() const override;

private:
    QWidget* buildTotalCard();
    QWidget* buildForm();
    QWidget* accountCard(const BankAccount& account);
    void showAccounts();
    void showLoadError(const QString& error);
    void lookUpIfsc(const QString& text);
    void saveAccount();
    void setPrimary(const BankAccount& account, QPushButton* button);
    void clearForm();
    std::array<LabeledTextField*, 7> formFields() const;

    Company company_;
    std::vector<BankAccount> accounts_;
    bool loading_ = false;

    QLabel* total_ = nullptr;
    LabeledTextField* displayName_ = nullptr;
    LabeledTextField* bankName_ = nullptr;
    LabeledTextField* ifsc_ = nullptr;
    LabeledTextField* branch_ = nullptr;
    LabeledTextField* accountNumber_ = nullptr;
    LabeledTextField* openingBalance_ = nullptr;
    LabeledTextField* upiId_ = nullptr;
    BusyButton* save_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
};

}  // namespace qv
