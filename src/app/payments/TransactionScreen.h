#pragma once

#include "domain/Company.h"
#include "services/payments/PaymentEntry.h"
#include "services/payments/TransactionListState.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QStackedWidget;
class QPushButton;
class QTimer;

namespace qv {

class AddTransactionPopup;
class PagedLoader;
class VoucherTile;

// The company's vouchers of the selected year, newest first and ten at a time, searchable by
// number and filtered by type and days, with the totals of payments received, payments made and
// expenses among those loaded; every voucher's receipt can be saved as a PDF, and the add popup
// records payments and expenses.
class TransactionScreen : public QWidget {
    Q_OBJECT
public:
    explicit TransactionScreen(const Company& company, QWidget* parent = nullptr);

    // Reloads the list from its first page with the filters in force.
    void reload();
    // Opens the add popup (the "Add Payment & Expenses" button).
    void openAddTransactionPopup();
    // Saves the receipt of the voucher shown at `row`.
    void saveReceipt(const TransactionView& view);

    QLineEdit* searchField() const { return search_; }
    QComboBox* typeBox() const { return type_; }
    QDateEdit* fromField() const { return from_; }
    QDateEdit* toField() const { return to_; }
    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    // The add popup while it is open.
    AddTransactionPopup* popup() const;
    std::vector<VoucherTile*> tiles() const;
    const TransactionListState& state() const { return state_; }
    const TransactionListState::Totals& totals() const { return totals_; }
    const PaymentEntry& entry() const { return entry_; }
    bool isLoading() const;
    // The reason the list could not be read, empty when it could.
    QString errorText() const;

private:
    QWidget* buildSummaryRow();
    QWidget* summaryCard(const QString& title, const QColor& colour, QLabel*& amount);
    QWidget* buildFilterRow();
    QDateEdit* dayField(const QString& label, std::int64_t day, QWidget* parent);

    void onRowsChanged();
    void onLoadFailed(const QString& error);
    void loadCategories();
    void showTotals();

    Company company_;
    TransactionListState state_;
    TransactionListState::Totals totals_;
    PaymentEntry entry_;
    PagedLoader* loader_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    QPointer<AddTransactionPopup> popup_;
    bool categoriesLoaded_ = false;
    bool failed_ = false;  // the last page could not be read

    QPushButton* add_ = nullptr;
    QLabel* receivedTotal_ = nullptr;
    QLabel* paidTotal_ = nullptr;
    QLabel* expensesTotal_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* type_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* error_ = nullptr;
    QProgressBar* more_ = nullptr;
};

}  // namespace qv
