#pragma once

#include "domain/BankAccount.h"
#include "domain/Company.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class BusyButton;
class LabeledTextField;

// The company's bank accounts: the total of their opening balances, the form that adds one (an
// IFSC lookup fills in bank and branch), and one card per account with its primary mark or a
// "Set Primary" button.
class BankAccountScreen : public QWidget {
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
