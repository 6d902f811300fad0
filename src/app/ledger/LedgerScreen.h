/*
 * Declares a screen that pairs an account list with the ledger of one account. LedgerState decides
 * what is selected and fetched, the two loaders hold the rows, and the widgets mirror them. The
 * public accessors expose the trees, the search field and the state for reading from outside.
 */
#pragma once

#include "domain/Company.h"
#include "services/ledger/LedgerState.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace qv {

class PagedLoader;

// The party accounts with an outstanding balance in the year, receivable or payable, searchable
// and paged, with the ledger lines of the chosen account beside them.
class LedgerScreen : public QWidget {
    Q_OBJECT
public:
    LedgerScreen(bool receivable, const QString& title, const Company& company, const std::string& fyId,
                 QWidget* parent = nullptr);

    QTreeWidget* accountsList() const { return accounts_; }
    QTreeWidget* ledgerList() const { return ledger_; }
    QLineEdit* searchField() const { return search_; }
    bool isInitialLoading() const;
    const LedgerState& state() const { return state_; }

private:
    QWidget* buildAccountsPane();
    QWidget* buildLedgerPane();

    void onSearchEdited();
    void onSearchSettled();
    void onAccountsChanged();
    void onAccountsReloaded();
    void onLedgerChanged();
    void onAccountClicked();
    void loadLedgerOfSelected();
    void showSelectedHeader();
    void goBackToDashboard();
    void showFailure(const char* prefix, const QString& error);

    Company company_;
    // Holds the selection and the search; the trees follow it, so it changes before they do.
    LedgerState state_;
    PagedLoader* accountsLoader_ = nullptr;
    PagedLoader* ledgerLoader_ = nullptr;
    // Delays the account search until typing pauses.
    QTimer* debounce_ = nullptr;
    // While true, failures are written on the loading page instead of a snack bar.
    bool initialLoading_ = true;

    // Index 0 is the loading page, index 1 the content.
    QStackedWidget* pages_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTreeWidget* accounts_ = nullptr;
    QProgressBar* accountsBusy_ = nullptr;
    // Index 0 is the "No account selected" text, index 1 the ledger.
    QStackedWidget* ledgerPages_ = nullptr;
    QLabel* accountHeader_ = nullptr;
    QLabel* balance_ = nullptr;
    QTreeWidget* ledger_ = nullptr;
    QProgressBar* ledgerBusy_ = nullptr;
    QLabel* noTransactions_ = nullptr;
    QLabel* loadError_ = nullptr;
    QProgressBar* loadingBusy_ = nullptr;
};

}  // namespace qv
