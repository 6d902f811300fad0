/*
 * Shows a company's cash book: the total balance, the lines of a chosen date window, and a form
 * that books an adjustment. state_ holds the window and the form's date and direction, loader_
 * holds the fetched rows, and items_ with the cards in lines_ mirrors those rows. A changed window
 * or a booked entry leads to resetTransactions(), which gives the loader a new fetch; the loader's
 * signals then drive onLinesChanged() and showLoadError(). Queries, bookings and exports run
 * through AsyncTask on captured copies, and their callbacks update the widgets.
 */
#include "app/cash/CashInHandPage.h"

#include "app/cash/CashDatePicker.h"
#include "app/cash/CashExport.h"
#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/DownloadsFolder.h"
#include "app/common/LabeledTextField.h"
#include "app/common/PagedLoader.h"
#include "app/common/ReceiptSaver.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/ledger/TransactionRepo.h"
#include "pdf/receipts/CashReceiptPdf.h"
#include "services/settings/ConfigService.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kCashPageCaller = "CashInHandPage";

// Amounts stay whole numbers of paise throughout the page and become text only here, so the
// balance, the cards and the receipts share one format.
QString cashMoney(std::int64_t paise) { return QString::fromStdString(ConfigService::instance().addCurrency(paise)); }

QFrame* cashCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("cashCard"));
    // The selector matches the object name, so the border and background stay off the labels and
    // buttons inside the card. The name and the selector have to change together.
    card->setStyleSheet(QStringLiteral("#cashCard { background: palette(base); border: 1px solid #ddd; border-radius: 8px; }"));
    return card;
}

QLabel* cashHeading(const QString& text, QWidget* parent, double scale = 1.15) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

QProgressBar* cashBusyBar(QWidget* parent, int height) {
    auto* busy = new QProgressBar(parent);
    // A range of 0 to 0 makes Qt draw a moving bar without a percentage, which suits a load of
    // unknown length.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(height);
    busy->setMaximumWidth(240);
    busy->hide();
    return busy;
}

}  // namespace

// The cards are built before the loader is connected and the first load starts, because the
// callbacks write to labels and layouts created by the build methods. The loader in turn must
// exist before loadBalance(), whose callbacks go on to resetTransactions().
CashInHandPage::CashInHandPage(const Company& company, QWidget* parent)
    : QWidget(parent), company_(company), state_(company.companyId, Clock::now()) {
    setObjectName(QStringLiteral("CashInHandPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget(scroll_);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 12, 16, 12);
    columnLayout->setSpacing(10);
    columnLayout->addWidget(buildBalanceCard());
    columnLayout->addWidget(buildWindowCard());
    columnLayout->addWidget(buildForm());
    columnLayout->addWidget(buildFlow());
    columnLayout->addStretch(1);
    scroll_->setWidget(column);
    layout->addWidget(scroll_, 1);

    loader_ = new PagedLoader(CashBookState::kPageSize, this);
    // The list of lines has no scroll area of its own, so the loader gets the scroll bar of the
    // whole column.
    loader_->attach(scroll_->verticalScrollBar());
    connect(loader_, &PagedLoader::changed, this, &CashInHandPage::onLinesChanged);
    connect(loader_, &PagedLoader::failed, this, &CashInHandPage::showLoadError);

    showDates();
    loadBalance(true);
}

bool CashInHandPage::isLoading() const { return loader_->loading(); }
bool CashInHandPage::hasMore() const { return loader_->hasMore(); }
QPushButton* CashInHandPage::adjustButton() const { return adjust_; }

QWidget* CashInHandPage::buildTitle() {
    auto* bar = new TitleBar(QStringLiteral("Cash in Hand"), false, this);
    exportButton_ = new QToolButton(bar);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    exportButton_->setToolTip(QStringLiteral("Export Excel"));
    exportButton_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton_->setText(QStringLiteral("Export Excel"));
    exportButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton_->setAutoRaise(true);
    // The shortcut has to follow setText(), because Qt replaces a button's shortcut whenever its
    // text is set and clears it when the text has no mnemonic.
    exportButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportButton_, &QToolButton::clicked, this, &CashInHandPage::exportExcel);
    bar->layout()->addWidget(exportButton_);
    return bar;
}

QWidget* CashInHandPage::buildBalanceCard() {
    QFrame* card = cashCard(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(cashHeading(QStringLiteral("Total Cash in Hand"), card, 1.1), 1);
    balanceLabel_ = cashHeading(cashMoney(0), card, 1.4);
    balanceLabel_->setObjectName(QStringLiteral("cashBalance"));
    // Needs balanceLabel_ to exist already. Until the first balance arrives the card shows a zero
    // amount in green.
    showBalanceColour(0);
    row->addWidget(balanceLabel_);
    return card;
}

QWidget* CashInHandPage::buildWindowCard() {
    QFrame* card = cashCard(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 16, 10);
    // The button parameter is a reference to the member pointer, so each call fills in
    // startButton_ or endButton_ itself. The click handler copies `start`, since it runs long
    // after this function has returned.
    auto dateColumn = [&](const QString& caption, QPushButton*& button, const char* name, bool start) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption, card);
        label->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(label);
        button = new QPushButton(card);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumWidth(140);
        connect(button, &QPushButton::clicked, this, [this, start] { pickWindowDate(start); });
        column->addWidget(button);
        row->addLayout(column);
    };
    dateColumn(QStringLiteral("Start Date"), startButton_, "startDateButton", true);
    row->addSpacing(16);
    dateColumn(QStringLiteral("End Date"), endButton_, "endDateButton", false);
    row->addStretch(1);
    resetButton_ = new QToolButton(card);
    resetButton_->setObjectName(QStringLiteral("resetDatesButton"));
    resetButton_->setToolTip(QStringLiteral("Reset Dates"));
    resetButton_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(resetButton_, &QToolButton::clicked, this, &CashInHandPage::resetDates);
    row->addWidget(resetButton_, 0, Qt::AlignBottom);
    return card;
}

QWidget* CashInHandPage::buildForm() {
    QFrame* card = cashCard(this);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);

    auto* direction = new QHBoxLayout;
    cashInRadio_ = new QRadioButton(QStringLiteral("Cash In"), card);
    cashInRadio_->setObjectName(QStringLiteral("cashInRadio"));
    cashOutRadio_ = new QRadioButton(QStringLiteral("Cash Out"), card);
    cashOutRadio_->setObjectName(QStringLiteral("cashOutRadio"));
    // arg() puts the one colour in for both %1 marks.
    const QString accent = QStringLiteral("QRadioButton::indicator:checked { background: %1; border: 2px solid %1;"
                                          " border-radius: 7px; width: 10px; height: 10px; }")
                               .arg(AppColors::ui().name());
    cashInRadio_->setStyleSheet(accent);
    cashOutRadio_->setStyleSheet(accent);
    auto* group = new QButtonGroup(card);
    group->addButton(cashInRadio_);
    group->addButton(cashOutRadio_);
    cashInRadio_->setChecked(true);
    // The group is exclusive, so choosing Cash Out unchecks Cash In and this single signal reports
    // both directions: true for in, false for out. It is connected after the initial
    // setChecked(true), so building the form does not touch state_.
    connect(cashInRadio_, &QRadioButton::toggled, this, [this](bool on) { state_.setCashIn(on); });
    direction->setSpacing(24);
    direction->addWidget(cashInRadio_);
    direction->addWidget(cashOutRadio_);
    direction->addStretch(1);
    entryDateButton_ = new QPushButton(card);
    entryDateButton_->setObjectName(QStringLiteral("entryDateButton"));
    entryDateButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    entryDateButton_->setToolTip(QStringLiteral("Entry date"));
    connect(entryDateButton_, &QPushButton::clicked, this, &CashInHandPage::pickEntryDate);
    direction->addWidget(entryDateButton_);
    grid->addLayout(direction, 0, 0, 1, 2);

    amount_ = new LabeledTextField(QIcon(), QStringLiteral("Amount"),
                                   LabeledTextField::Options{.maxLength = 20,
                                                             .check = [](const QString& v) {
                                                                 return CashBookState::amountError(v);
                                                             }},
                                   card);
    amount_->setObjectName(QStringLiteral("amountField"));
    // The hints and the placeholder exist only on a QLineEdit. With any other kind of editor the
    // cast gives null and they are left out.
    if (auto* line = qobject_cast<QLineEdit*>(amount_->editor())) {
        line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        line->setPlaceholderText(QStringLiteral("0.00"));
    }
    // This check returns an empty string for any input, and saveTransaction() validates only the
    // amount, so this page does not hold back an entry that has no description.
    description_ = new LabeledTextField(QIcon(), QStringLiteral("Description"),
                                        LabeledTextField::Options{.check = [](const QString&) { return QString(); }},
                                        card);
    description_->setObjectName(QStringLiteral("descriptionField"));
    connect(amount_, &LabeledTextField::submitted, this, &CashInHandPage::saveTransaction);
    connect(description_, &LabeledTextField::submitted, this, &CashInHandPage::saveTransaction);
    grid->addWidget(amount_, 1, 0);
    grid->addWidget(description_, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    adjust_ = new BusyButton(QStringLiteral("Adjust Cash"), AppColors::ui(), card);
    adjust_->setObjectName(QStringLiteral("adjustCashButton"));
    connect(adjust_, &QPushButton::clicked, this, &CashInHandPage::saveTransaction);
    grid->addWidget(adjust_, 2, 0, 1, 2);
    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this order. The fields join it through editor(), the widget that takes the typing.
    setTabOrder(cashInRadio_, entryDateButton_);
    setTabOrder(entryDateButton_, amount_->editor());
    setTabOrder(amount_->editor(), description_->editor());
    setTabOrder(description_->editor(), adjust_);
    return card;
}

// The first-page bar, the error and the empty notice sit above the list, the next-page bar below
// it. All four start hidden; onLinesChanged() and showLoadError() later decide which of them are
// seen, and resetTransactions() takes the error away.
QWidget* CashInHandPage::buildFlow() {
    auto* flow = new QWidget(this);
    auto* layout = new QVBoxLayout(flow);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(cashHeading(QStringLiteral("Cash Flow"), flow));
    firstPageBusy_ = cashBusyBar(flow, 10);
    layout->addWidget(firstPageBusy_, 0, Qt::AlignHCenter);
    loadError_ = new QLabel(flow);
    loadError_->setObjectName(QStringLiteral("cashLoadError"));
    loadError_->setWordWrap(true);
    loadError_->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::redAccent().name()));
    loadError_->hide();
    layout->addWidget(loadError_);
    empty_ = new QLabel(QStringLiteral("No cash transactions in these dates"), flow);
    empty_->setObjectName(QStringLiteral("noCashLines"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: #757575; padding: 16px;"));
    empty_->hide();
    layout->addWidget(empty_);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(6);
    layout->addLayout(lines_);
    moreBusy_ = cashBusyBar(flow, 6);
    layout->addWidget(moreBusy_, 0, Qt::AlignHCenter);
    return flow;
}

QWidget* CashInHandPage::lineCard(const CashItem& item) {
    QFrame* card = cashCard(this);
    card->setProperty("cashIn", item.cashIn);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* badge = new QLabel(item.cashIn ? QStringLiteral("+") : QStringLiteral("−"), card);
    badge->setObjectName(QStringLiteral("cashBadge"));
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    const QColor colour = item.cashIn ? AppColors::green() : AppColors::redAccent();
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 18px; font-weight: bold;"
                                        " font-size: 16px;")
                             .arg(colour.name()));
    row->addWidget(badge);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // The opening line is a balance, not money that came or went, and has no receipt.
    const QString heading = item.broughtForward ? cashMoney(item.amount)
                                                : cashMoney(item.amount) + QStringLiteral(" - ") + item.direction();
    auto* title = cashHeading(heading, card, 1.0);
    title->setObjectName(QStringLiteral("cashLineTitle"));
    text->addWidget(title);
    auto* description = new QLabel(QString::fromStdString(item.description), card);
    description->setObjectName(QStringLiteral("cashLineDescription"));
    description->setWordWrap(true);
    // An empty description is hidden so that it leaves no blank row between the heading and the
    // date.
    description->setVisible(!item.description.empty());
    text->addWidget(description);
    auto* date = new QLabel(dateText(item.date), card);
    date->setStyleSheet(QStringLiteral("color: #757575;"));
    text->addWidget(date);
    row->addLayout(text, 1);

    auto* pdf = new QToolButton(card);
    pdf->setObjectName(QStringLiteral("receiptButton"));
    pdf->setText(QStringLiteral("PDF"));
    pdf->setToolTip(QStringLiteral("Save receipt"));
    pdf->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    pdf->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pdf->setAutoRaise(true);
    // The item is captured by value because items_ is a vector that grows as pages arrive and is
    // cleared on a reload. A reference into it would dangle while the card is still on screen.
    connect(pdf, &QToolButton::clicked, this, [this, item] { downloadReceipt(item); });
    pdf->setVisible(!item.broughtForward);
    row->addWidget(pdf);
    return card;
}

// Cash paid out beyond what came in is a shortfall the owner must notice: red, never green.
void CashInHandPage::showBalanceColour(std::int64_t balance) {
    // Only a balance below zero is red: -1 paise is red, 0 is green.
    const QColor colour = balance < 0 ? AppColors::redAccent() : AppColors::green();
    balanceLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// Fetches the total for the whole company, whatever the date window. With thenLines set, the lines
// are requested after the balance has answered, and both callbacks do so, so a failed balance does
// not keep the list from loading.
void CashInHandPage::loadBalance(bool thenLines) {
    const std::string companyId = company_.companyId;
    AsyncTask::run(
        this, [companyId] { return TransactionRepo::getTotalCashBalance(companyId); },
        [this, thenLines](std::int64_t balance) {
            balance_ = balance;
            balanceLabel_->setText(cashMoney(balance));
            showBalanceColour(balance);
            if (thenLines) resetTransactions();
        },
        [this, thenLines](const QString& error) {
            AppLogger::e("Failed to load the cash balance", kCashPageCaller, error.toStdString());
            // The dash replaces the old figure on screen only; balance_ keeps the last value that
            // was loaded.
            balanceLabel_->setText(QStringLiteral("—"));
            SnackBar::show(this, QStringLiteral("Failed to load the cash balance: ") + error, SnackBar::failure());
            if (thenLines) resetTransactions();
        });
}

// Starts the list again for the dates now in state_. The error is hidden first because
// onLinesChanged() shows the empty notice only while loadError_ is hidden, and the fetch is set
// before reload() so that the reload uses the new window.
void CashInHandPage::resetTransactions() {
    loadError_->hide();
    loader_->setFetch(state_.page());
    loader_->reload();
    // A direct call brings the cards and busy bars in line at once, without waiting for the
    // loader's signal. Running again with the same rows adds no cards.
    onLinesChanged();
}

// Brings the cards up to date with the loader's rows, adding only what is missing, so cards
// already on screen survive when another page arrives. Items and cards are added and cleared
// together, which lets items_.size() stand for the number of cards shown.
void CashInHandPage::onLinesChanged() {
    const std::vector<Json>& rows = loader_->rows();
    // Rows only grow between reloads; a smaller list is a new one.
    if (items_.size() > rows.size()) {
        items_.clear();
        // takeAt() hands the layout item to the caller, while the card still belongs to its parent
        // widget, so each has to be released separately. deleteLater() lets a card finish an event
        // it may be handling before it goes.
        while (QLayoutItem* item = lines_->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
    }
    // With 50 cards shown and 80 rows loaded, the loop builds cards for rows 50 to 79. After a
    // clear it starts from 0.
    for (std::size_t i = items_.size(); i < rows.size(); ++i) {
        items_.push_back(CashItem::fromRow(rows[i]));
        lines_->addWidget(lineCard(items_.back()));
    }
    firstPageBusy_->setVisible(loader_->loadingFirst());
    // loading() also covers the first page, so that case is taken out here and the two bars are
    // not shown together.
    moreBusy_->setVisible(loader_->loading() && !loader_->loadingFirst());
    // An empty list is reported only when no load is running and no error is displayed; otherwise
    // the notice would claim there are no transactions before that is known.
    empty_->setVisible(rows.empty() && !loader_->loading() && loadError_->isHidden());
}

// Cards already shown stay when a later page fails, and the reason then goes to the snack bar.
// With no cards, the reason stays in the page until the next resetTransactions().
void CashInHandPage::showLoadError(const QString& error) {
    AppLogger::e("Failed to load the cash lines", kCashPageCaller, error.toStdString());
    firstPageBusy_->hide();
    moreBusy_->hide();
    if (items_.empty()) {
        // Nothing to show yet: the reason replaces the spinner.
        loadError_->setText(QStringLiteral("Failed to load cash transactions: ") + error);
        loadError_->show();
        empty_->hide();
        return;
    }
    SnackBar::show(this, QStringLiteral("Failed to load cash transactions: ") + error, SnackBar::failure());
}

// Changes one end of the window, blocking while the calendar is open. Cancelling returns before
// state_ is touched, so nothing is reloaded. The balance is not fetched again, since its query
// takes only the company and does not depend on the window.
void CashInHandPage::pickWindowDate(bool start) {
    // The allowed range is worked out from the current time on each click, so it stays right on a
    // page left open past midnight.
    const auto range = CashBookState::windowPickerRange(Clock::now());
    const QDate current = QDateTime::fromMSecsSinceEpoch(start ? state_.windowStart() : state_.windowEnd()).date();
    const auto day = CashDatePicker::pick(this, start ? QStringLiteral("Start Date") : QStringLiteral("End Date"),
                                          current, range.first, range.last);
    if (!day) return;
    if (start) {
        state_.setWindowStart(*day);
    } else {
        state_.setWindowEnd(*day);
    }
    // The buttons are filled from state_ and not from the picked day, so they show the window that
    // the reload will use.
    showDates();
    resetTransactions();
}

void CashInHandPage::resetDates() {
    state_.resetDates(Clock::now());
    showDates();
    resetTransactions();
}

// Sets the date of the entry being typed. The list is left alone, because nothing has been booked
// yet.
void CashInHandPage::pickEntryDate() {
    const auto range = CashBookState::entryPickerRange(Clock::now());
    const QDate current = QDateTime::fromMSecsSinceEpoch(state_.entryDate()).date();
    const auto day = CashDatePicker::pick(this, QStringLiteral("Entry date"), current, range.first, range.last);
    if (!day) return;
    state_.setEntryDay(*day);
    showDates();
}

// Books the form's entry, then clears the form and reloads the balance and the lines. The form is
// cleared only on success; after a failure the text stays so that the user can try again.
void CashInHandPage::saveTransaction() {
    // Submitting from either text field comes straight here without passing through the button, so
    // this test keeps a second Enter from booking the same entry again while the first is running.
    if (adjust_->isBusy()) return;
    if (!amount_->validate()) return;
    // The entry is built here and captured by value, so text edited while the booking runs does
    // not change what is booked.
    const CashAdjustment::Entry entry = state_.entry(amount_->text(), description_->text());
    adjust_->setBusy(true);
    AsyncTask::run(
        this, [entry] { return CashAdjustment::book(entry); },
        [this](const std::string&) {
            adjust_->setBusy(false);
            amount_->setText(QString());
            description_->setText(QString());
            state_.resetForm(Clock::now());
            // If Cash Out was chosen, this also sends true to state_ through the toggled signal.
            // If Cash In was already checked, Qt emits nothing.
            cashInRadio_->setChecked(true);
            showDates();
            SnackBar::show(this, QString::fromLatin1(CashBookState::kAdjusted), SnackBar::success());
            // The total and the list can both change with a new entry, so the balance is read
            // again and the lines follow it.
            loadBalance(true);
        },
        [this](const QString& error) {
            adjust_->setBusy(false);
            AppLogger::e(CashBookState::kAdjustFailedLog, kCashPageCaller, error.toStdString());
            SnackBar::show(this, QString::fromLatin1(CashBookState::kAdjustFailed) + QStringLiteral(": ") + error,
                           SnackBar::failure());
        });
}

void CashInHandPage::showDates() {
    startButton_->setText(dateText(state_.windowStart()));
    endButton_->setText(dateText(state_.windowEnd()));
    entryDateButton_->setText(dateText(state_.entryDate()));
}

void CashInHandPage::downloadReceipt(const CashItem& item) {
    // The amount and date go through the same helpers as the card, so the receipt reads like the
    // line it was saved from.
    const CashReceiptPdf::Line line{.description = QString::fromStdString(item.description),
                                    .direction = item.direction(),
                                    .amount = cashMoney(item.amount),
                                    .date = dateText(item.date)};
    const Company company = company_;
    ReceiptSaver::save(this, [company, line] { return CashReceiptPdf::generate(company, line); }, line.date);
}

// Exports every line that allLines() returns for the window, not just the pages scrolled into
// view. The state and the date pattern are copied before the task starts, so picking other dates
// meanwhile does not alter the file.
void CashInHandPage::exportExcel() {
    const QString pattern = QString::fromStdString(ConfigService::instance().formatter());
    const CashBookState window = state_;
    // Off while an export runs, so a second click or Ctrl+E cannot start another. Both callbacks
    // have to switch it on again.
    exportButton_->setEnabled(false);
    AsyncTask::run(
        this,
        [window, pattern] {
            // The name is made when the task runs: at 1700000000000 ms it is
            // CashTransactions_1700000000000.xlsx.
            const QString path = DownloadsFolder::filePath(CashExport::fileName(Clock::now()));
            CashExport::write(path.toStdString(), window.allLines(), pattern);
            return path;
        },
        [this](const QString& path) {
            exportButton_->setEnabled(true);
            SnackBar::show(this, QStringLiteral("Exported Excel: ") + path, SnackBar::success());
            DownloadsFolder::open(path);
        },
        [this](const QString& error) {
            exportButton_->setEnabled(true);
            AppLogger::e("Cash book export failed", kCashPageCaller, error.toStdString());
            SnackBar::show(this, QStringLiteral("Download error: ") + error, SnackBar::failure());
        });
}

// Reads the configured pattern on every call and converts to local time. With dd/MM/yyyy on a
// machine set to UTC, 86400000 ms gives 02/01/1970.
QString CashInHandPage::dateText(std::int64_t ms) const {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QString::fromStdString(ConfigService::instance().formatter()));
}

}  // namespace qv
