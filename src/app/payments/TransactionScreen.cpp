/*
 * Builds a screen that lists a company's vouchers page by page under three total cards and a row
 * of filters. Each filter control writes its value into state_ and calls reload(), which gives the
 * loader a fetch made from that state. The loader answers through onRowsChanged() or
 * onLoadFailed(), and these redraw the tiles, the totals and the area that shows the list, the
 * empty note or the error. Expense categories are read after a first page arrives and go into
 * entry_, which the add popup shares by reference; a save in the popup leads back to reload().
 */
#include "app/payments/TransactionScreen.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/PagedLoader.h"
#include "app/common/ReceiptSaver.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/payments/AddTransactionPopup.h"
#include "app/payments/VoucherTile.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/CategoryRepo.h"
#include "pdf/receipts/PaymentReceiptPdf.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kTransactionScreenCaller = "TransactionScreen";
constexpr int kTransactionSnackMs = 4000;

// Reads the timestamp in the computer's local time zone, so the same instant can fall on different
// days on two machines.
QDate transactionScreenDay(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }

// Gives local midnight, so the time of day is lost: 15:30 on 5 March becomes 5 March in
// transactionScreenDay() and comes back from here as 00:00 on 5 March.
std::int64_t transactionScreenMs(const QDate& day) { return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(); }

QString transactionScreenMoney(std::int64_t paise) {
    return QString::fromStdString(ConfigService::instance().addCurrency(paise));
}

QLabel* transactionScreenCaption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

}  // namespace

// The order of construction matters: the filter row takes its first dates from state_, the loader
// attaches to the scroll bar of list_, and reload() needs the loader, so it comes last.
TransactionScreen::TransactionScreen(const Company& company, QWidget* parent)
    : QWidget(parent), company_(company), state_(company.companyId, Clock::now()), entry_(Clock::now()) {
    setObjectName(QStringLiteral("TransactionScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new TitleBar(QStringLiteral("Transaction Summary"), false, this);
    // Qt takes a single & in a button text as a shortcut marker; the doubled one shows as one & on
    // screen.
    add_ = new QPushButton(QStringLiteral("Add Payment && Expenses"), bar);
    add_->setObjectName(QStringLiteral("addTransactionButton"));
    add_->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    add_->setCursor(Qt::PointingHandCursor);
    add_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    add_->setToolTip(QStringLiteral("Add a payment or an expense (Ctrl+N)"));
    // White on the accent bar, in the accent colour, so it reads as the screen's action.
    add_->setStyleSheet(QStringLiteral("QPushButton { background: palette(base); color: %1; border: none; border-radius: 4px;"
                                       " padding: 6px 14px; font-weight: bold; }"
                                       " QPushButton:focus { border: 2px solid rgba(0,0,0,90); }")
                            .arg(AppColors::ui().name()));
    connect(add_, &QPushButton::clicked, this, &TransactionScreen::openAddTransactionPopup);
    bar->layout()->addWidget(add_);
    layout->addWidget(bar);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 8);
    bodyLayout->setSpacing(10);
    bodyLayout->addWidget(buildSummaryRow());
    bodyLayout->addWidget(buildFilterRow());

    // The list, or in its place why it is empty, so the cards and filters above keep their size.
    area_ = new QStackedWidget(body);
    list_ = new QListWidget(area_);
    list_->setObjectName(QStringLiteral("voucherList"));
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);  // paging measures pixels left
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setSpacing(3);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: palette(alternate-base); }"));
    area_->addWidget(list_);
    empty_ = new QLabel(QStringLiteral("No transactions found"), area_);
    empty_->setObjectName(QStringLiteral("noTransactions"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: #757575; padding: 24px;"));
    area_->addWidget(empty_);
    error_ = new QLabel(area_);
    error_->setObjectName(QStringLiteral("loadError"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #C62828; padding: 24px;"));
    area_->addWidget(error_);
    bodyLayout->addWidget(area_, 1);
    more_ = new QProgressBar(body);
    more_->setObjectName(QStringLiteral("moreProgress"));
    // A minimum and maximum of 0 turn the bar into a moving busy indicator without a percentage.
    more_->setRange(0, 0);
    more_->setTextVisible(false);
    more_->setMaximumHeight(6);
    bodyLayout->addWidget(more_);
    layout->addWidget(body, 1);

    loader_ = new PagedLoader(TransactionListState::kPageSize, this);
    loader_->attach(list_->verticalScrollBar());
    connect(loader_, &PagedLoader::changed, this, &TransactionScreen::onRowsChanged);
    connect(loader_, &PagedLoader::failed, this, &TransactionScreen::onLoadFailed);
    // categoriesLoaded_ turns true when a load succeeds, so a failed category load is tried again
    // after the next first page.
    connect(loader_, &PagedLoader::firstPageLoaded, this, [this] {
        if (!categoriesLoaded_) loadCategories();
    });

    searchTimer_ = new QTimer(this);
    // Each edit of the search text restarts this timer, and state_ gets the text when it runs out.
    // A reload for another reason during the wait still uses the earlier search text; the timer
    // then reloads with the new one.
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(TransactionListState::kSearchDebounceMs);
    connect(searchTimer_, &QTimer::timeout, this, [this] {
        state_.setSearch(search_->text());
        reload();
    });
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, &TransactionScreen::reload);

    if (!company_.companyId.empty()) reload();
}

QWidget* TransactionScreen::buildSummaryRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // summaryCard() stores the new label in the member passed as its last argument, so the names
    // below and showTotals() must come after all three calls.
    layout->addWidget(summaryCard(QStringLiteral("Payment In"), QColor(0x3F, 0x51, 0xB5), receivedTotal_), 1);
    layout->addWidget(summaryCard(QStringLiteral("Payment Out"), AppColors::redAccent(), paidTotal_), 1);
    // Amber deep enough for white text to read.
    layout->addWidget(summaryCard(QStringLiteral("Expenses"), QColor(0xFF, 0x8F, 0x00), expensesTotal_), 1);
    receivedTotal_->setObjectName(QStringLiteral("receivedTotal"));
    paidTotal_->setObjectName(QStringLiteral("paidTotal"));
    expensesTotal_->setObjectName(QStringLiteral("expensesTotal"));
    showTotals();
    return row;
}

QWidget* TransactionScreen::summaryCard(const QString& title, const QColor& colour, QLabel*& amount) {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("summaryCard"));
    // Each card carries its own style sheet, so the cards can share one object name and still
    // differ in colour.
    card->setStyleSheet(QStringLiteral("#summaryCard { background: %1; border-radius: 8px; }"
                                       " #summaryCard QLabel { color: white; }")
                            .arg(colour.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(title, card));
    amount = new QLabel(card);
    QFont big = amount->font();
    big.setBold(true);
    // Scales the font in use instead of fixing a size: 10 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.35);
    amount->setFont(big);
    layout->addWidget(amount);
    return card;
}

QWidget* TransactionScreen::buildFilterRow() {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("filterCard"));
    card->setStyleSheet(QStringLiteral("#filterCard { background: palette(base); border: 1px solid #e0e0e0; border-radius: 8px; }"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(12);

    auto* searchColumn = new QVBoxLayout;
    searchColumn->setSpacing(2);
    search_ = new QLineEdit(card);
    search_->setObjectName(QStringLiteral("voucherSearch"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setAccessibleName(QStringLiteral("Search voucher number"));
    search_->setToolTip(QStringLiteral("Search by voucher number"));
    search_->setClearButtonEnabled(true);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, [this] { searchTimer_->start(); });
    searchColumn->addWidget(transactionScreenCaption(QStringLiteral("Voucher No."), card));
    searchColumn->addWidget(search_);
    layout->addLayout(searchColumn, 2);

    auto* typeColumn = new QVBoxLayout;
    typeColumn->setSpacing(2);
    type_ = new QComboBox(card);
    type_->setObjectName(QStringLiteral("typeFilter"));
    type_->setAccessibleName(QStringLiteral("Filter by Type"));
    type_->setMaxVisibleItems(12);
    // Entries go in the order of typeChoices(), because the handler below uses the combo index to
    // look up the type in that same list. Sorting the box or inserting an entry here alone would
    // make it filter by the wrong type.
    for (const auto& [label, type] : TransactionListState::typeChoices()) type_->addItem(label);
    // This signal comes from a user's choice and not from setCurrentIndex(), so code that moves
    // the selection does not reload the list.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        state_.setType(TransactionListState::typeChoices()[std::size_t(index)].second);
        reload();
    });
    typeColumn->addWidget(transactionScreenCaption(QStringLiteral("Filter by Type"), card));
    typeColumn->addWidget(type_);
    layout->addLayout(typeColumn, 2);

    // Both fields get their dates before the signals are connected, so filling them in does not
    // call reload() while loader_ is still null.
    from_ = dayField(QStringLiteral("From Date"), state_.fromDay(), card);
    to_ = dayField(QStringLiteral("To Date"), state_.toDay(), card);
    // Unlike the type box's signal, dateChanged also fires when code sets a different date. The
    // list reloads at once, without the delay the search has.
    connect(from_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        state_.setFromDay(transactionScreenMs(day));
        reload();
    });
    connect(to_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        state_.setToDay(transactionScreenMs(day));
        reload();
    });
    for (auto [field, label] : {std::pair{from_, QStringLiteral("From Date")}, std::pair{to_, QStringLiteral("To Date")}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(transactionScreenCaption(label, card));
        column->addWidget(field);
        layout->addLayout(column, 1);
    }

    auto* refresh = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString(), card);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(QStringLiteral("Refresh (F5)"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    connect(refresh, &QPushButton::clicked, this, &TransactionScreen::reload);
    layout->addWidget(refresh, 0, Qt::AlignBottom);
    return card;
}

QDateEdit* TransactionScreen::dayField(const QString& label, std::int64_t day, QWidget* parent) {
    auto* field = new QDateEdit(parent);
    // Any label other than exactly "From Date" gives the name toDate, so rewording the label
    // changes the object name too.
    field->setObjectName(label == QStringLiteral("From Date") ? QStringLiteral("fromDate") : QStringLiteral("toDate"));
    field->setAccessibleName(label);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QString::fromStdString(ConfigService::instance().formatter()));
    field->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    field->setDate(transactionScreenDay(day));
    return field;
}

void TransactionScreen::reload() {
    // Cleared before the loader starts, since onRowsChanged() would otherwise treat the earlier
    // failure as a current one.
    failed_ = false;
    // The selected year is read afresh at each reload, so a change of year takes effect at the
    // next one. The fetch must be set before the loader reloads, or the previous filters would
    // still apply.
    loader_->setFetch(state_.page(StorageService::getKey("selectedFyId")));
    loader_->reload();
}

// popup_ is a QPointer, so this turns null by itself once the closed popup has been deleted.
AddTransactionPopup* TransactionScreen::popup() const { return popup_.data(); }

bool TransactionScreen::isLoading() const { return loader_->loading(); }

// Judged by the page on display: a failure with rows already loaded gives an empty text here,
// although a snack bar reported it.
QString TransactionScreen::errorText() const { return area_->currentWidget() == error_ ? error_->text() : QString(); }

std::vector<VoucherTile*> TransactionScreen::tiles() const {
    std::vector<VoucherTile*> out;
    for (int i = 0; i < list_->count(); ++i) {
        if (auto* tile = qobject_cast<VoucherTile*>(list_->itemWidget(list_->item(i)))) out.push_back(tile);
    }
    return out;
}

// Runs on each change the loader reports and again after a failure, so it works out the whole view
// from the rows, failed_ and the loader's state.
void TransactionScreen::onRowsChanged() {
    const std::vector<Json>& rows = loader_->rows();
    // Rows only grow between reloads, so only the new ones are added.
    if (std::size_t(list_->count()) > rows.size()) list_->clear();
    // The tile count doubles as the index of the first row not drawn yet: with 10 tiles and 20
    // rows the loop adds rows 10 to 19, and after a clear it starts again at 0.
    for (std::size_t i = std::size_t(list_->count()); i < rows.size(); ++i) {
        auto* tile = new VoucherTile(TransactionListState::fromRow(rows[i]), list_);
        connect(tile, &VoucherTile::receiptRequested, this, &TransactionScreen::saveReceipt);
        // Giving list_ as the parent appends the item, which keeps the tiles in row order. The
        // size hint is copied because the list takes a row's height from the item and not from the
        // widget placed on it.
        auto* item = new QListWidgetItem(list_);
        item->setSizeHint(tile->sizeHint());
        // The list owns the tile from here on, so clearing the list also disposes of it.
        list_->setItemWidget(item, tile);
    }
    // Kept so that an unchanged error brings up one snack bar and not another with every page. A
    // pass without an error empties it, and the same message can then appear again.
    const std::string earlierError = totals_.error;
    // Sums all loaded rows anew instead of adding the latest page, so a repeated call cannot count
    // a row twice.
    totals_ = TransactionListState::totalsOf(rows);
    showTotals();
    if (!totals_.error.empty() && totals_.error != earlierError) {
        SnackBar::show(this, QString::fromStdString(totals_.error), SnackBar::failure(), kTransactionSnackMs);
    }
    // The error takes the list's place when there are no rows; rows loaded before a later page
    // failed stay visible.
    if (rows.empty() && failed_) {
        area_->setCurrentWidget(error_);
    } else {
        // The empty note waits until nothing is loading and no page is left; until then the blank
        // list stays. The cast is needed because QLabel* and QListWidget* share no pointer type
        // the conditional could pick.
        area_->setCurrentWidget(rows.empty() && !loader_->loading() && !loader_->hasMore() ? static_cast<QWidget*>(empty_)
                                                                                            : list_);
    }
    more_->setVisible(loader_->hasMore() && !failed_);
}

void TransactionScreen::onLoadFailed(const QString& error) {
    AppLogger::e("Error loading transactions: ", kTransactionScreenCaller, error.toStdString());
    SnackBar::show(this, QStringLiteral("Failed to load transactions"), SnackBar::failure(), kTransactionSnackMs);
    // Must be set, like the text below, before onRowsChanged() chooses what to show. It stays set
    // until the next reload().
    failed_ = true;
    // With nothing loaded the reason stands where the list would.
    error_->setText(QStringLiteral("Failed to load transactions: ") + error);
    onRowsChanged();
}

// Also called while the summary row is built, when totals_ still holds its initial values.
void TransactionScreen::showTotals() {
    // Totals that cannot be added up show no figure; the cards say why.
    const bool failed = !totals_.error.empty();
    const QString why = QString::fromStdString(totals_.error);
    const std::pair<QLabel*, std::int64_t> cards[] = {
        {receivedTotal_, totals_.received}, {paidTotal_, totals_.paid}, {expensesTotal_, totals_.expenses}};
    for (const auto& [label, paise] : cards) {
        label->setText(failed ? QStringLiteral("\u2014") : transactionScreenMoney(paise));
        // An empty text removes the tooltip, so the reason for an earlier error does not linger.
        label->setToolTip(why);
    }
}

void TransactionScreen::loadCategories() {
    // The company id is copied into the job, so the job does not touch the screen's members.
    AsyncTask::run(
        this, [companyId = company_.companyId] { return CategoryRepo::getCategories("EXPENSE", companyId); },
        [this](std::vector<std::string> names) {
            categoriesLoaded_ = true;
            entry_.setCategories(std::move(names));
            // The popup may be closed, or not opened yet, when the names arrive; entry_ receives
            // them either way.
            if (popup_) popup_->showCategories();
        },
        [](const QString& error) {
            AppLogger::e("Error loading expense categories: ", kTransactionScreenCaller, error.toStdString());
        });
}

void TransactionScreen::openAddTransactionPopup() {
    // popup_ stays set until the closed popup is really deleted, so two popups never edit entry_
    // at once.
    if (popup_) return;
    // What was typed into a popup closed without saving is not carried into the next one.
    entry_.reset(Clock::now());
    auto* popup = new AddTransactionPopup(company_, entry_, this);
    popup_ = popup;
    connect(popup, &AddTransactionPopup::saved, this, &TransactionScreen::reload);
    connect(popup, &AddTransactionPopup::categoriesChanged, this, [this] {
        // A category added in the dialog comes with its own ledger account: the cache learns it
        // before the list offers the category.
        AsyncTask::run(
            this, [companyId = company_.companyId] {
                AccountCacheService::instance().load(companyId);
                return CategoryRepo::getCategories("EXPENSE", companyId);
            },
            [this](std::vector<std::string> names) {
                entry_.setCategories(std::move(names));
                if (popup_) popup_->showCategories();
            },
            [this](const QString& error) {
                // This failure is also shown on screen, since the user has just added a category
                // and would miss it in the list.
                AppLogger::e("Error loading expense categories: ", kTransactionScreenCaller, error.toStdString());
                SnackBar::show(this, QStringLiteral("Failed to load expense categories: ") + error, SnackBar::failure(),
                               kTransactionSnackMs);
            });
    });
    // Deletion waits for the event loop, so the popup is not destroyed while it is still sending
    // its own signal.
    connect(popup, &QDialog::finished, popup, &QObject::deleteLater);
    // Modal to the window without blocking: the screen keeps loading behind it.
    popup->open();
    popup->focusFirstField();
}

// Company and view are copied into the job, because a reload may delete the tile that sent the
// view before the PDF is finished.
void TransactionScreen::saveReceipt(const TransactionView& view) {
    ReceiptSaver::save(
        this, [company = company_, view] { return PaymentReceiptPdf::generate(company, view); },
        QString::fromStdString(view.voucherNo));
}

}  // namespace qv
