/*
 * Runs the dialog that records a payment in, a payment out or an expense. One form serves the
 * three tabs: the field handlers write each change into entry_, showEntry() writes entry_ back
 * into the fields, and showTab() swaps the party row for the category row. Saving goes from
 * saveTransaction() through the entry's check and a confirmation to post(), which runs the posting
 * as a task and either closes the popup or leaves the form filled with the reason shown.
 * entry_.saving is the shared flag that holds off a second save, a new party and closing
 * meanwhile.
 */
#include "app/payments/AddTransactionPopup.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/DialogPlacement.h"
#include "app/common/LabeledTextField.h"
#include "app/common/SnackBar.h"
#include "app/common/TypeAhead.h"
#include "app/search/PartySearchSheet.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "services/payments/PaymentPosting.h"
#include "services/settings/ConfigService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddTransactionCaller = "AddTransactionPopup";
constexpr int kAddTransactionSnackMs = 4000;

// The label starts hidden and takes no room in its layout until showError() gives it a text. Word
// wrap lets a long message grow downwards instead of widening the form.
QLabel* addTransactionErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::warningText().name()));
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLabel* addTransactionCaption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

QString addTransactionText(const std::string& text) { return QString::fromStdString(text); }

// The day is taken in the computer's local time zone, so a moment late in the evening in UTC can
// fall on the next day: 20:00 UTC on 31 March is 1 April in India.
QDate addTransactionDay(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }

}  // namespace

AddTransactionPopup::AddTransactionPopup(const Company& company, PaymentEntry& entry, QWidget* parent)
    : GuardedDialog(parent), company_(company), entry_(entry) {
    setObjectName(QStringLiteral("AddTransactionPopup"));
    setWindowTitle(QStringLiteral("Add Transaction"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    layout->addWidget(buildTitleRow());

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("transactionTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(true);
    // The tabs must be added in the order of the PaymentTab values, because currentTab() and
    // selectTab() convert between index and value by a plain cast.
    for (PaymentTab tab : {PaymentTab::paymentIn, PaymentTab::paymentOut, PaymentTab::expenses}) {
        tabs_->addTab(addTransactionText(PaymentEntry::tabLabel(tab)));
    }
    const QString accent = AppColors::ui().name();
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { color: rgba(0,0,0,138); padding: 10px 24px; border: none;"
                                        " border-bottom: 2px solid transparent; font-weight: bold; }"
                                        " QTabBar::tab:selected { color: %1; border-bottom: 2px solid %1; }")
                             .arg(accent));
    // Connected only after the tabs are added: the first tab added becomes current and emits
    // currentChanged, and showTab() would then reach for rows and labels that buildForm() has not
    // made yet.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { showTab(); });
    layout->addWidget(tabs_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // buildForm() has to run after tabs_ exists, since the amount's check asks currentTab(). The
    // scroll area keeps the whole form within reach when the dialog is shorter than its fields.
    scroll->setWidget(buildForm());
    layout->addWidget(scroll, 1);

    // Takes three quarters of the parent window's width and 85 percent of its height, but no less
    // than 560 by 520. A window of 1000 by 800 gives 750 by 680; one of 700 by 500 would give 525
    // by 425 and so gets 560 by 520. Without a parent the size is left to Qt.
    if (QWidget* window = parent != nullptr ? parent->window() : nullptr) {
        resize(std::max(560, window->width() * 3 / 4), std::max(520, window->height() * 85 / 100));
    }
    // The fields are filled before showTab() runs, because showTab() clears the messages and sets
    // the focus, which should be the last word on how the form opens.
    showEntry();
    showTab();
}

QWidget* AddTransactionPopup::buildTitleRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 8, 6);
    layout->addSpacing(32);  // balances the close button, so the title sits in the middle
    auto* title = new QLabel(QStringLiteral("Add Transaction"), row);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 1);
    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The spacing at the other end of the row has this same width, so the two must be changed
    // together.
    close->setFixedSize(32, 32);
    close->setStyleSheet(QStringLiteral("QToolButton { color: #d50000; font-size: 16px; font-weight: bold; }"));
    connect(close, &QToolButton::clicked, this, &AddTransactionPopup::reject);
    layout->addWidget(close);
    return row;
}

// Creates the fields and wires each to entry_, top to bottom. Nothing is filled in here;
// showEntry() does that afterwards, so the handlers do not overwrite the entry with the widgets'
// starting values.
QWidget* AddTransactionPopup::buildForm() {
    auto* form = new QWidget(this);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 16, 24, 8);
    layout->setSpacing(14);

    layout->addWidget(buildPartyRow(form));
    layout->addWidget(buildCategoryRow(form));

    auto* pair = new QHBoxLayout;
    pair->setSpacing(16);
    LabeledTextField::Options amountOptions;
    amountOptions.maxLength = 20;
    // Looks at entry_.amountText rather than the text passed in, so the verdict is the one
    // saveTransaction() gets from the same entry and tab. It relies on the textChanged handler
    // below having stored the text.
    amountOptions.check = [this](const QString&) { return addTransactionText(entry_.check(currentTab()).amountError); };
    amount_ = new LabeledTextField(QIcon(), QStringLiteral("Amount (₹)"), amountOptions, form);
    amount_->setObjectName(QStringLiteral("amountField"));
    if (auto* line = qobject_cast<QLineEdit*>(amount_->editor())) {
        // Digits and one decimal point, as a numeric keypad would allow.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d{0,13}(\.\d{0,3})?)")), line));
        line->setPlaceholderText(QStringLiteral("0.00"));
    }
    connect(amount_, &LabeledTextField::textChanged, this, [this](const QString& text) { entry_.amountText = text.toStdString(); });
    connect(amount_, &LabeledTextField::submitted, this, &AddTransactionPopup::saveTransaction);
    pair->addWidget(amount_, 1, Qt::AlignTop);

    auto* modeColumn = new QVBoxLayout;
    modeColumn->setSpacing(2);
    mode_ = new QComboBox(form);
    mode_->setObjectName(QStringLiteral("paymentModeBox"));
    mode_->setAccessibleName(QStringLiteral("Payment Mode"));
    // The items follow the order of PaymentMode::values(), so a box index is also an index into
    // that list. They are added before the handler is connected; otherwise the first item becoming
    // current would overwrite entry_.mode.
    for (PaymentMode mode : PaymentMode::values()) mode_->addItem(addTransactionText(std::string(mode.label())).toUpper());
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when nothing is selected, which must not be used to look up a mode.
        if (index >= 0) entry_.mode = PaymentMode::values()[std::size_t(index)];
    });
    auto* modeCaption = addTransactionCaption(QStringLiteral("Payment Mode"), form);
    modeCaption->setBuddy(mode_);
    modeColumn->addWidget(modeCaption);
    modeColumn->addWidget(mode_);
    modeColumn->setAlignment(Qt::AlignTop);
    pair->addLayout(modeColumn, 1);
    layout->addLayout(pair);

    auto* dateColumn = new QVBoxLayout;
    dateColumn->setSpacing(2);
    date_ = new QDateEdit(form);
    date_->setObjectName(QStringLiteral("dateField"));
    date_->setAccessibleName(QStringLiteral("Date"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QString::fromStdString(ConfigService::instance().formatter()));
    date_->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    // The handler uses dateError_, which is created further down, so nothing may change the date
    // between this connection and that line.
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        entry_.pickDay(day.year(), day.month(), day.day());
        dateError_->hide();
    });
    auto* dateCaption = addTransactionCaption(QStringLiteral("Date"), form);
    dateCaption->setBuddy(date_);
    dateColumn->addWidget(dateCaption);
    dateColumn->addWidget(date_);
    dateError_ = addTransactionErrorLabel(form);
    dateError_->setObjectName(QStringLiteral("dateError"));
    dateColumn->addWidget(dateError_);
    // As wide as the amount above it: a date needs no more.
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(16);
    dateRow->addLayout(dateColumn, 1);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);

    LabeledTextField::Options descriptionOptions;
    // Whatever is typed here gives an empty message, so a description can never hold up a save.
    descriptionOptions.check = [](const QString&) { return QString(); };
    description_ = new LabeledTextField(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                        QStringLiteral("Description"), descriptionOptions, form);
    description_->setObjectName(QStringLiteral("descriptionField"));
    connect(description_, &LabeledTextField::textChanged, this,
            [this](const QString& text) { entry_.description = text.toStdString(); });
    connect(description_, &LabeledTextField::submitted, this, &AddTransactionPopup::saveTransaction);
    layout->addWidget(description_);

    save_ = new BusyButton(QStringLiteral("Save Transaction"), AppColors::ui(), form);
    save_->setObjectName(QStringLiteral("saveTransactionButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would click one.
    // The amount and description fields already reach saveTransaction() through their submitted
    // signal.
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &AddTransactionPopup::saveTransaction);
    layout->addWidget(save_);

    addExpense_ = new QLabel(QStringLiteral("<a href=\"add\" style=\"color:#1976d2;\">Add Expense</a>"), form);
    addExpense_->setObjectName(QStringLiteral("addExpenseLink"));
    addExpense_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's target "add" is only a placeholder; the handler ignores it and opens the category
    // dialog.
    connect(addExpense_, &QLabel::linkActivated, this, [this] { addExpenseCategory(); });
    layout->addWidget(addExpense_, 0, Qt::AlignLeft);
    layout->addStretch(1);  // spare height goes below the form, not between its rows

    // Each call links just two widgets, so every pair has to begin where the one before it ended.
    // The calls stand at the end because all the widgets must exist by then.
    setTabOrder(party_, amount_->editor());
    setTabOrder(amount_->editor(), mode_);
    setTabOrder(mode_, date_);
    setTabOrder(date_, description_->editor());
    setTabOrder(description_->editor(), save_);
    return form;
}

QWidget* AddTransactionPopup::buildPartyRow(QWidget* parent) {
    partyRow_ = new QWidget(parent);
    auto* column = new QVBoxLayout(partyRow_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = addTransactionCaption(QStringLiteral("Party"), partyRow_);
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    party_ = new QLineEdit(partyRow_);
    party_->setObjectName(QStringLiteral("partyField"));
    party_->setAccessibleName(QStringLiteral("Party"));
    party_->setPlaceholderText(QStringLiteral("Search Party By Name/Mobile..."));
    party_->setMaxLength(50);
    party_->setReadOnly(true);  // a party is chosen from the pick list, never typed
    // A read-only line ignores typing, so eventFilter() has to catch the clicks and keys that open
    // the pick list.
    party_->installEventFilter(this);
    caption->setBuddy(party_);
    row->addWidget(party_, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose Party"), partyRow_);
    choose->setObjectName(QStringLiteral("choosePartyButton"));
    // Without this, Enter elsewhere in the dialog could open the pick list. Having no focus policy
    // also keeps the button out of the Tab order, as the field beside it does the same by
    // keyboard.
    choose->setAutoDefault(false);
    choose->setFocusPolicy(Qt::NoFocus);
    connect(choose, &QPushButton::clicked, this, [this] { chooseParty(); });
    row->addWidget(choose);
    column->addLayout(row);
    partyError_ = addTransactionErrorLabel(partyRow_);
    partyError_->setObjectName(QStringLiteral("partyError"));
    column->addWidget(partyError_);
    return partyRow_;
}

QWidget* AddTransactionPopup::buildCategoryRow(QWidget* parent) {
    categoryRow_ = new QWidget(parent);
    auto* column = new QVBoxLayout(categoryRow_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    category_ = new QComboBox(categoryRow_);
    category_->setObjectName(QStringLiteral("expenseCategoryBox"));
    category_->setAccessibleName(QStringLiteral("Expense category"));
    category_->setPlaceholderText(QStringLiteral("Expense category"));
    // activated is emitted only when the user picks an item, not when showCategories() refills the
    // box, so refilling does not touch entry_.category.
    connect(category_, &QComboBox::activated, this, [this](int index) {
        entry_.category = category_->itemText(index).toStdString();
        categoryError_->hide();
    });
    auto* caption = addTransactionCaption(QStringLiteral("Expense category"), categoryRow_);
    caption->setBuddy(category_);
    column->addWidget(caption);
    column->addWidget(category_);
    categoryError_ = addTransactionErrorLabel(categoryRow_);
    categoryError_->setObjectName(QStringLiteral("categoryError"));
    column->addWidget(categoryError_);
    return categoryRow_;
}

// Handled events return true and go no further, so Enter on the party field does not also reach
// the dialog. Other events, Tab among them, go on to the base class.
bool AddTransactionPopup::eventFilter(QObject* watched, QEvent* event) {
    // The party field opens the pick list on a click, Enter, Space or Down, as a drop-down would;
    // a typed character opens it searching for that character.
    if (watched == party_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            chooseParty();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* press = static_cast<QKeyEvent*>(event);
            const int key = press->key();
            // Tested before the typed text, so that Space opens the full list instead of a search
            // for a blank.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Down) {
                chooseParty();
                return true;
            }
            if (const QString typed = TypeAhead::typedText(press); !typed.isEmpty()) {
                chooseParty(typed);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AddTransactionPopup::showEvent(QShowEvent* event) {
    GuardedDialog::showEvent(event);
    DialogPlacement::centreOnWindow(this);
}

// Payment tabs start at the party and the expense tab at the category, the row that showTab() has
// just made visible. The cast gives both branches of the choice one type.
void AddTransactionPopup::focusFirstField() {
    (PaymentEntry::isPayment(currentTab()) ? static_cast<QWidget*>(party_) : category_)->setFocus();
}

// A tab bar without a current tab reports -1, which is raised to 0 so that the cast yields the
// first tab.
PaymentTab AddTransactionPopup::currentTab() const {
    return static_cast<PaymentTab>(std::max(0, tabs_->currentIndex()));
}

void AddTransactionPopup::selectTab(PaymentTab tab) { tabs_->setCurrentIndex(static_cast<int>(tab)); }

QWidget* AddTransactionPopup::amountField() const { return amount_->editor(); }

QWidget* AddTransactionPopup::descriptionField() const { return description_->editor(); }

// isVisible() is false as well when the row or the dialog around the label is hidden, so a party
// message reads as empty on the expense tab. The category and date messages are read the same way.
QString AddTransactionPopup::partyError() const { return partyError_->isVisible() ? partyError_->text() : QString(); }

QString AddTransactionPopup::amountError() const { return amount_->errorText(); }

QString AddTransactionPopup::categoryError() const {
    return categoryError_->isVisible() ? categoryError_->text() : QString();
}

QString AddTransactionPopup::dateError() const { return dateError_->isVisible() ? dateError_->text() : QString(); }

// Only rows and messages change with the tab. Amount, mode, date and description stay as entered,
// since the tabs share one entry.
void AddTransactionPopup::showTab() {
    const bool payment = PaymentEntry::isPayment(currentTab());
    partyRow_->setVisible(payment);
    categoryRow_->setVisible(!payment);
    addExpense_->setVisible(!payment);
    // Each tab checks its own fields: messages of another tab do not carry over.
    for (QLabel* label : {partyError_, categoryError_, dateError_}) label->hide();
    amount_->setText(amount_->text());  // clears its message
    focusFirstField();
}

// Copies entry_ into the widgets, at opening and again after a successful save. Signals are
// blocked where a handler would take the filling for a choice by the user, such as the date's,
// which would call pickDay().
void AddTransactionPopup::showEntry() {
    const QSignalBlocker blockParty(party_);
    party_->setText(addTransactionText(entry_.partyText));
    amount_->setText(addTransactionText(entry_.amountText));
    {
        const QSignalBlocker blockMode(mode_);
        mode_->setCurrentIndex(entry_.mode.index());
    }
    {
        const QSignalBlocker blockDate(date_);
        date_->setDate(addTransactionDay(entry_.dateMs));
    }
    description_->setText(addTransactionText(entry_.description));
    showCategories();
    // Brings the button in line with the flag already in the entry, so an entry marked as saving
    // shows a busy button at once.
    setSaving(entry_.saving);
}

void AddTransactionPopup::showCategories() {
    const QSignalBlocker block(category_);
    category_->clear();
    for (const std::string& name : entry_.categories) category_->addItem(addTransactionText(name));
    // findText() gives -1 for a category that is not in the list, which leaves the box on its
    // placeholder.
    category_->setCurrentIndex(category_->findText(addTransactionText(entry_.category)));
}

// Cancelling the pick list returns no party and leaves the earlier choice in place. After a choice
// the field shows the entry's own partyText, and the focus moves on to the amount.
void AddTransactionPopup::chooseParty(const QString& typed) {
    if (entry_.saving) return;
    const std::optional<Party> picked = PartySearchSheet::pick(this, company_, std::nullopt, typed);
    if (!picked) return;
    entry_.chooseParty(*picked);
    party_->setText(addTransactionText(entry_.partyText));
    partyError_->hide();
    amount_->setFocus();
}

void AddTransactionPopup::showError(QLabel* label, const std::string& message) {
    label->setText(addTransactionText(message));
    label->setVisible(!message.empty());
}

// Shows every message at once but moves the focus to one field only, trying the amount first, then
// the party, then the category. With both amount and party missing, both messages appear and the
// cursor lands in the amount. Returns whether the entry may be saved.
bool AddTransactionPopup::showCheck(const PaymentEntry::Check& check) {
    // The amount field keeps its own message, so it is asked to run its check again instead of
    // being handed the text from this one.
    amount_->validate();
    showError(partyError_, check.partyError);
    showError(categoryError_, check.categoryError);
    if (!check.amountError.empty()) {
        amount_->setFocus();
    } else if (!check.partyError.empty()) {
        party_->setFocus();
    } else if (!check.categoryError.empty()) {
        category_->setFocus();
    }
    return check.ok();
}

void AddTransactionPopup::saveTransaction() {
    // The submitted signal of the text fields leads here too, so the busy button alone would not
    // stop a second save.
    if (entry_.saving) return;
    const PaymentTab tab = currentTab();
    const PaymentEntry::Check check = entry_.check(tab);
    if (!showCheck(check)) return;
    if (!Common::showConfirmDialog(this, QStringLiteral("Confirm Transaction"),
                                   QStringLiteral("Are You Sure you want to Save the transaction"))) {
        return;  // back to the form as it was, to change it or save after all
    }
    // Uses the tab and the amount in paise that were checked above, so what is posted is what
    // passed the check.
    post(entry_.request(tab, company_.companyId, check.amountPaise));
}

void AddTransactionPopup::post(const PaymentRequest& request) {
    setSaving(true);
    // The request is captured by value because the caller passes a temporary that is gone once
    // post() returns, while the task may still need it.
    AsyncTask::run(
        this, [request] { return PaymentPosting::post(request); },
        [this](const PaymentPosting::Outcome& outcome) {
            // Cleared first on every outcome; as long as the flag is set, reject() would refuse to
            // close the popup.
            setSaving(false);
            // A refusal comes back as a normal outcome with its reason in dateError. It is shown
            // under the date and in the snack bar, and the entry is kept so the user can correct
            // it and save again.
            if (!outcome.posted) {
                showError(dateError_, outcome.dateError);
                AppLogger::e("Failed to save transaction: ", kAddTransactionCaller, outcome.dateError);
                SnackBar::show(this, QStringLiteral("Failed to save transaction ") + addTransactionText(outcome.dateError),
                               SnackBar::failure(), kAddTransactionSnackMs);
                return;
            }
            entry_.reset(Clock::now());
            showEntry();
            // Kept in a local before the popup closes: the success message belongs on the parent,
            // as the popup is no longer visible, and nothing of the popup itself is used after
            // saved() has been emitted.
            QWidget* screen = parentWidget();
            accept();
            emit saved();
            if (screen != nullptr) {
                SnackBar::show(screen, QStringLiteral("Transaction saved successfully"), SnackBar::success(),
                               kAddTransactionSnackMs);
            }
        },
        [this](const TaskError& error) {
            setSaving(false);
            AppLogger::e("Failed to save transaction: ", kAddTransactionCaller, error.text.toStdString());
            SnackBar::show(this, QStringLiteral("Failed to save transaction ") + error.text,
                           error.timedOut ? SnackBar::timeout() : SnackBar::failure(), kAddTransactionSnackMs);
        });
}

// The flag and the busy button must change together, so a save's start and end both pass through
// here.
void AddTransactionPopup::setSaving(bool saving) {
    entry_.saving = saving;
    save_->setBusy(saving);
}

void AddTransactionPopup::reject() {
    // Closing while the save runs would lose its outcome; the busy button shows it is running.
    if (entry_.saving) return;
    GuardedDialog::reject();
}

// Passes the current names to the dialog and emits categoriesChanged() afterwards whether or not
// one was added. The box is not refilled here; that takes a call to showCategories() once
// entry_.categories has the new list.
void AddTransactionPopup::addExpenseCategory() {
    QStringList names;
    for (const std::string& name : entry_.categories) names << addTransactionText(name);
    Common::showCategoryDialog(names, QStringLiteral("EXPENSE"), company_.companyId, this, true,
                               QStringLiteral("Expense Category"));
    emit categoriesChanged();
}

}  // namespace qv
