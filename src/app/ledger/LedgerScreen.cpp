/*
 * Shows a searchable, paged list of accounts beside the paged ledger of the selected one.
 * LedgerState holds the search, the selection and the page fetches; two PagedLoader objects run
 * those fetches and signal back, and the slots here copy loader rows into the trees. Control runs
 * in a chain: the first page of accounts selects the first account, which reloads the ledger,
 * whose first page ends the initial loading. A new search reloads the accounts and so repeats the
 * chain from its start.
 */
#include "app/ledger/LedgerScreen.h"

#include "app/common/PagedLoader.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/navigation/ScreenRoutes.h"
#include "base/AppLogger.h"
#include "services/settings/ConfigService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kLedgerCaller = "LedgerScreen";
// Data role on column 0 under which an account item keeps its whole row as JSON text;
// onAccountsChanged writes it and onAccountClicked reads it back.
constexpr int kLedgerRowRole = Qt::UserRole;

QString ledgerMoney(std::int64_t paise) {
    return QString::fromStdString(ConfigService::instance().addCurrency(paise));
}

QProgressBar* ledgerBusyBar(QWidget* parent) {
    auto* busy = new QProgressBar(parent);
    // A range of 0 to 0 makes Qt draw a moving busy indicator instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    // Starts hidden; the changed slots show it while further rows are loading.
    busy->hide();
    return busy;
}

QTreeWidget* ledgerTree(const QStringList& headers, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    // The labels also create the columns, so they come before the resize modes below, which need
    // existing sections.
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    // Lets Qt measure one row and reuse its height, which holds as long as the rows added are all
    // equally high.
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    // Paging asks how many pixels remain below, so the list must scroll by pixels, not rows.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 takes the spare width and the others fit their content: with the four ledger
    // headers, columns 1, 2 and 3 are sized this way.
    for (int c = 1; c < headers.size(); ++c) list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    return list;
}

}  // namespace

// Builds both pages first, then the loaders, then starts the first load. The order matters: the
// loaders attach to the scroll bars of trees made by the two build methods, and the reload at the
// end comes after its signals are connected.
LedgerScreen::LedgerScreen(bool receivable, const QString& title, const Company& company, const std::string& fyId,
                           QWidget* parent)
    : QWidget(parent), company_(company), state_(receivable, company.companyId, fyId) {
    setObjectName(QStringLiteral("LedgerScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = new QStackedWidget(this);

    // Page 0 of pages_. The first widget added to a stacked widget becomes its current one, so the
    // screen opens on the spinner without a setCurrentIndex call.
    auto* loading = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingBusy_ = new QProgressBar(loading);
    loadingBusy_->setRange(0, 0);
    loadingBusy_->setTextVisible(false);
    loadingBusy_->setMaximumWidth(240);
    loadingLayout->addWidget(loadingBusy_, 0, Qt::AlignCenter);
    loadError_ = new QLabel(loading);
    loadError_->setObjectName(QStringLiteral("ledgerLoadError"));
    loadError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    loadError_->setWordWrap(true);
    loadError_->hide();
    loadingLayout->addWidget(loadError_, 0, Qt::AlignCenter);
    pages_->addWidget(loading);

    // Page 1 of pages_, shown by index once the initial loading ends, so the order of the two
    // addWidget calls must stay.
    auto* content = new QWidget(pages_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new TitleBar(title, true, content);
    connect(bar, &TitleBar::backClicked, this, &LedgerScreen::goBackToDashboard);
    contentLayout->addWidget(bar);
    auto* split = new QSplitter(Qt::Horizontal, content);
    split->addWidget(buildAccountsPane());
    split->addWidget(buildLedgerPane());
    // Qt weighs these factors by the initial size of each pane, so 2 and 3 favour the ledger
    // without being an exact split.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    contentLayout->addWidget(split, 1);
    pages_->addWidget(content);
    layout->addWidget(pages_);

    accountsLoader_ = new PagedLoader(LedgerState::kAccountPageSize, this);
    accountsLoader_->attach(accounts_->verticalScrollBar());
    connect(accountsLoader_, &PagedLoader::changed, this, &LedgerScreen::onAccountsChanged);
    connect(accountsLoader_, &PagedLoader::firstPageLoaded, this, &LedgerScreen::onAccountsReloaded);
    connect(accountsLoader_, &PagedLoader::failed, this,
            [this](const QString& error) { showFailure("Error loading accounts: ", error); });
    ledgerLoader_ = new PagedLoader(LedgerState::kLedgerPageSize, this);
    ledgerLoader_->attach(ledger_->verticalScrollBar());
    connect(ledgerLoader_, &PagedLoader::changed, this, &LedgerScreen::onLedgerChanged);
    // The first ledger page ends the initial loading, so the content appears with the account list
    // and its ledger together. After later reloads this changes nothing, as the content page is
    // already current.
    connect(ledgerLoader_, &PagedLoader::firstPageLoaded, this, [this] {
        initialLoading_ = false;
        pages_->setCurrentIndex(1);
    });
    connect(ledgerLoader_, &PagedLoader::failed, this,
            [this](const QString& error) { showFailure("Error loading transactions: ", error); });

    debounce_ = new QTimer(this);
    // Single shot with a restart on each edit: the search settles once, after a pause in typing,
    // not once per key.
    debounce_->setSingleShot(true);
    debounce_->setInterval(LedgerState::kSearchDebounceMs);
    connect(debounce_, &QTimer::timeout, this, &LedgerScreen::onSearchSettled);

    accountsLoader_->setFetch(state_.accountsPage());
    accountsLoader_->reload();
}

// True until the first ledger page has arrived or the account list turned out empty; a failure
// before that leaves it true.
bool LedgerScreen::isInitialLoading() const { return initialLoading_; }

QWidget* LedgerScreen::buildAccountsPane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    search_ = new QLineEdit(pane);
    search_->setObjectName(QStringLiteral("accountSearch"));
    search_->setPlaceholderText(QStringLiteral("Search Accounts..."));
    search_->setClearButtonEnabled(true);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    // Connected to textEdited, which user typing emits and setText does not.
    connect(search_, &QLineEdit::textEdited, this, &LedgerScreen::onSearchEdited);
    // The clear mark changes the text without an edit.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Deleting the last character by hand arrives here as well as through textEdited; the
        // second call just restarts the same timer.
        if (text.isEmpty()) onSearchEdited();
    });
    layout->addWidget(search_);
    accounts_ = ledgerTree({QStringLiteral("Account"), QStringLiteral("Amount")}, pane);
    accounts_->setObjectName(QStringLiteral("accountsList"));
    connect(accounts_, &QTreeWidget::itemClicked, this, &LedgerScreen::onAccountClicked);
    // Activation covers the keyboard, such as Enter on a row. A mouse click may also activate, so
    // the slot can run twice for one row; the answer of select() decides whether the ledger is
    // loaded again.
    connect(accounts_, &QTreeWidget::itemActivated, this, &LedgerScreen::onAccountClicked);
    layout->addWidget(accounts_, 1);
    accountsBusy_ = ledgerBusyBar(pane);
    layout->addWidget(accountsBusy_);
    return pane;
}

// Returns a stack of two pages: index 0 says that no account is selected, index 1 holds the
// header, the ledger and its notices. showSelectedHeader and onAccountsReloaded switch by these
// indexes.
QWidget* LedgerScreen::buildLedgerPane() {
    ledgerPages_ = new QStackedWidget(this);
    auto* none = new QLabel(QStringLiteral("No account selected"), ledgerPages_);
    none->setObjectName(QStringLiteral("noAccountSelected"));
    none->setAlignment(Qt::AlignCenter);
    ledgerPages_->addWidget(none);

    auto* pane = new QWidget(ledgerPages_);
    auto* layout = new QVBoxLayout(pane);
    auto* header = new QHBoxLayout;
    accountHeader_ = new QLabel(pane);
    accountHeader_->setObjectName(QStringLiteral("accountHeader"));
    QFont bold = accountHeader_->font();
    bold.setBold(true);
    // Scales the platform's own label size instead of fixing one: a 10 point font becomes 11.5.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    accountHeader_->setFont(bold);
    balance_ = new QLabel(pane);
    balance_->setObjectName(QStringLiteral("accountBalance"));
    header->addWidget(accountHeader_, 1);
    header->addWidget(balance_);
    layout->addLayout(header);
    ledger_ = ledgerTree({QStringLiteral("Description"), QStringLiteral("Date"), QStringLiteral("Debit"),
                         QStringLiteral("Credit")},
                        pane);
    ledger_->setObjectName(QStringLiteral("ledgerList"));
    // Ledger lines are for reading; the selection that matters is the one in the accounts tree.
    ledger_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(ledger_, 1);
    noTransactions_ = new QLabel(QStringLiteral("No transactions found"), pane);
    noTransactions_->setObjectName(QStringLiteral("noTransactions"));
    noTransactions_->setAlignment(Qt::AlignCenter);
    noTransactions_->hide();
    layout->addWidget(noTransactions_);
    ledgerBusy_ = ledgerBusyBar(pane);
    layout->addWidget(ledgerBusy_);
    ledgerPages_->addWidget(pane);
    return ledgerPages_;
}

// Starting a running QTimer restarts it, so each edit pushes the search back by the full interval.
void LedgerScreen::onSearchEdited() { debounce_->start(); }

void LedgerScreen::onSearchSettled() {
    // A false answer leaves the list and the selected account as they are, without a reload.
    if (!state_.settleSearch(search_->text().toStdString())) return;
    // The fetch is taken from the state after the search has settled in it, and set before the
    // reload that uses it.
    accountsLoader_->setFetch(state_.accountsPage());
    accountsLoader_->reload();
}

// Brings the accounts tree up to the loader's rows by appending. Tree item i stands for row i, so
// the item count tells where to go on: with 3 items shown and 5 rows held, rows 3 and 4 are added.
void LedgerScreen::onAccountsChanged() {
    const auto& rows = accountsLoader_->rows();
    // Rows only grow between reloads, so only the new ones are added.
    if (std::size_t(accounts_->topLevelItemCount()) > rows.size()) accounts_->clear();
    for (std::size_t i = std::size_t(accounts_->topLevelItemCount()); i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem({QString::fromStdString(state_.accountName(rows[i])),
                                          ledgerMoney(LedgerState::amountOf(rows[i], "amount"))});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kLedgerRowRole, QString::fromStdString(rows[i].dump()));
        accounts_->addTopLevelItem(item);
        // Marked after the item is in the tree, because Qt ignores setSelected on an item that
        // belongs to no tree view.
        if (state_.isSelected(rows[i])) item->setSelected(true);
    }
    accountsBusy_->setVisible(accountsLoader_->loading());
}

// Runs after the first page of a new account list. An empty list drops the selection and the
// ledger rows and ends the initial loading here, since no ledger page will follow to do it.
void LedgerScreen::onAccountsReloaded() {
    const auto& rows = accountsLoader_->rows();
    if (rows.empty()) {
        state_.clearSelection();
        ledgerLoader_->clear();
        ledgerPages_->setCurrentIndex(0);
        initialLoading_ = false;
        pages_->setCurrentIndex(1);
        return;
    }
    // A new list starts on its first account, even when the one selected before is still in it.
    state_.clearSelection();
    // Selects in the state first, as loadLedgerOfSelected reads the account from there and not
    // from the tree.
    state_.select(rows.front());
    // The item exists once onAccountsChanged has added the first row. Making it current in code
    // emits neither itemClicked nor itemActivated, so the ledger is loaded by the call below.
    accounts_->setCurrentItem(accounts_->topLevelItem(0));
    loadLedgerOfSelected();
}

void LedgerScreen::onAccountClicked() {
    QTreeWidgetItem* item = accounts_->currentItem();
    if (item == nullptr) return;
    // With exceptions switched off, text that does not parse gives a discarded Json value instead
    // of throwing out of the slot.
    const Json row = Json::parse(item->data(0, kLedgerRowRole).toString().toStdString(), nullptr, false);
    if (!state_.select(row)) return;
    loadLedgerOfSelected();
}

// Shows the ledger of the account selected in state_, which must be set before the call.
void LedgerScreen::loadLedgerOfSelected() {
    showSelectedHeader();
    // Emptied at once, so the lines of the previous account do not stand under the new header
    // while the fetch runs.
    ledger_->clear();
    ledgerLoader_->setFetch(state_.ledgerPage());
    ledgerLoader_->reload();
}

void LedgerScreen::showSelectedHeader() {
    if (!state_.selected()) {
        ledgerPages_->setCurrentIndex(0);
        return;
    }
    accountHeader_->setText(QString::fromStdString(state_.accountName(*state_.selected())));
    balance_->setText(QStringLiteral("Balance: ") + ledgerMoney(LedgerState::amountOf(*state_.selected(), "amount")));
    ledgerPages_->setCurrentIndex(1);
}

// Appends ledger rows in the same way as onAccountsChanged, then chooses between the list, the
// empty notice and the busy bar.
void LedgerScreen::onLedgerChanged() {
    const auto& rows = ledgerLoader_->rows();
    if (std::size_t(ledger_->topLevelItemCount()) > rows.size()) ledger_->clear();
    for (std::size_t i = std::size_t(ledger_->topLevelItemCount()); i < rows.size(); ++i) {
        const Json& row = rows[i];
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(LedgerState::textOf(row, "description")),
             QString::fromStdString(LedgerState::ledgerDate(row)),
             QStringLiteral("Debit: ") + ledgerMoney(LedgerState::amountOf(row, "debit_paise")),
             QStringLiteral("Credit: ") + ledgerMoney(LedgerState::amountOf(row, "credit_paise"))});
        item->setForeground(2, QColor(0xC6, 0x28, 0x28));
        item->setForeground(3, QColor(0x2E, 0x7D, 0x32));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        ledger_->addTopLevelItem(item);
    }
    // The bar marks further pages below rows already shown; during a first page there are no rows
    // and it stays hidden.
    ledgerBusy_->setVisible(ledgerLoader_->loading() && !rows.empty());
    // Empty rows mean "no transactions" once the first page is no longer loading; until then the
    // empty list stays visible, so the notice does not flash up between accounts.
    noTransactions_->setVisible(rows.empty() && !ledgerLoader_->loadingFirst());
    ledger_->setVisible(!rows.empty() || ledgerLoader_->loadingFirst());
}

// Leaves through the installed route; without one the call has no effect and the screen stays.
void LedgerScreen::goBackToDashboard() {
    ScreenRoutes::openDashboard(this, company_);
}

// Logs the error, then reports it where the user is looking: on the loading page before the
// content has been shown, in a snack bar over the content afterwards.
void LedgerScreen::showFailure(const char* prefix, const QString& error) {
    AppLogger::e(prefix, kLedgerCaller, error.toStdString());
    const QString message = QString::fromUtf8(prefix) + error;
    if (initialLoading_) {
        // Nothing to show yet: the reason replaces the spinner.
        loadError_->setText(message);
        loadError_->show();
        loadingBusy_->hide();
        return;
    }
    SnackBar::show(this, message, SnackBar::failure(), 4000);
}

}  // namespace qv
