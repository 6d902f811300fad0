/*
 * Shows a company's bank accounts with their total, and a form that adds a new one. reload()
 * fetches the list on a worker and showAccounts() rebuilds the total and the cards from it; saving
 * an account or choosing a primary one ends in another reload(), so the cards follow what is
 * stored. A complete IFSC typed into the form starts a lookup that may fill Bank Name and Branch.
 * Two states hold back a save: `loading_`, while the list is being fetched, and the busy state of
 * the save button.
 */
#include "app/bank/BankAccountScreen.h"

#include "app/bank/BankAccountForm.h"
#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/LabeledTextField.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/masters/BankRepo.h"
#include "services/clients/IfscLookup.h"
#include "services/settings/ConfigService.h"

#include <algorithm>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kBankScreenCaller = "BankAccountScreen";
constexpr int kIfscMessageMs = 4000;

// Used for the total and for the cards, so both show money in the same format.
QString bankMoney(std::int64_t paise) { return QString::fromStdString(ConfigService::instance().addCurrency(paise)); }

QFrame* bankCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("bankCard"));
    // The #bankCard selector keeps the border and background on the frame itself. A rule without a
    // selector would also apply to the labels inside it.
    card->setStyleSheet(QStringLiteral("#bankCard { background: palette(base); border: 1px solid #ddd; border-radius: 8px; }"));
    return card;
}

// Gives null when the editor is not a QLineEdit. The callers use the result unchecked, so the
// fields of this form must be single-line ones.
QLineEdit* bankLineOf(LabeledTextField* field) { return qobject_cast<QLineEdit*>(field->editor()); }

// The validator belongs to the line edit and is deleted with it. Text that is only the beginning
// of a match is let through while typing, so the opening balance can be emptied although its
// pattern asks for a digit.
void bankFilterInput(LabeledTextField* field, const char* pattern) {
    QLineEdit* line = bankLineOf(field);
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), line));
}

}  // namespace

BankAccountScreen::BankAccountScreen(const Company& company, QWidget* parent) : QWidget(parent), company_(company) {
    setObjectName(QStringLiteral("BankAccountScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("Bank Accounts"), false, this));

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 12);
    bodyLayout->addWidget(buildTotalCard());

    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The form sits inside the scroll area and moves with the cards, while the total card was
    // added outside it and stays in view.
    listLayout->addWidget(buildForm());
    // The cards have a layout of their own, so it can be emptied and refilled without disturbing
    // the form above or the stretch below.
    cards_ = new QVBoxLayout;
    cards_->setSpacing(8);
    listLayout->addLayout(cards_);
    listLayout->addStretch(1);
    scroll->setWidget(list);
    bodyLayout->addWidget(scroll, 1);
    layout->addWidget(body, 1);

    // Must come last: it uses `save_` at once, and its callbacks fill `total_` and `cards_`, all
    // of which are created above.
    reload();
}

QPushButton* BankAccountScreen::saveButton() const { return save_; }

QWidget* BankAccountScreen::buildTotalCard() {
    QFrame* card = bankCard(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    auto* caption = new QLabel(QStringLiteral("Total Balance"), card);
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.15);
    caption->setFont(captionFont);
    // Shows zero until the first load has finished.
    total_ = new QLabel(bankMoney(0), card);
    total_->setObjectName(QStringLiteral("totalBalance"));
    QFont totalFont = total_->font();
    totalFont.setPointSizeF(totalFont.pointSizeF() * 1.4);
    totalFont.setBold(true);
    total_->setFont(totalFont);
    total_->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::green().name()));
    row->addWidget(caption, 1);
    row->addWidget(total_);
    return card;
}

QWidget* BankAccountScreen::buildForm() {
    QFrame* card = bankCard(this);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);
    auto required = [](const QString& value) { return BankAccountForm::requiredCheck(value); };
    // Makes a field with its label, check and object name, and lets its submitted signal save the
    // form. It captures locals by reference, which works because it is called only inside this
    // method.
    auto field = [&](const QString& label, FieldCheck check, const char* name) {
        auto* f = new LabeledTextField(QIcon(), label, LabeledTextField::Options{.check = std::move(check)}, card);
        f->setObjectName(QString::fromLatin1(name));
        connect(f, &LabeledTextField::submitted, this, &BankAccountScreen::saveAccount);
        return f;
    };
    // Passes whatever it is given, so Branch may stay blank, for instance when the lookup could
    // not fill it.
    const FieldCheck optional = [](const QString&) { return QString(); };
    displayName_ = field(QStringLiteral("Display Name"), required, "displayNameField");
    bankName_ = field(QStringLiteral("Bank Name"), required, "bankNameField");
    ifsc_ = field(QStringLiteral("IFSC"), required, "ifscField");
    branch_ = field(QStringLiteral("Branch"), optional, "branchField");
    accountNumber_ = field(QStringLiteral("Account Number"), required, "accountNumberField");
    openingBalance_ = field(QStringLiteral("Opening Balance"),
                            [](const QString& v) { return BankAccountForm::openingBalanceCheck(v); },
                            "openingBalanceField");
    upiId_ = field(QStringLiteral("UPI ID (optional)"), [](const QString& v) { return BankAccountForm::upiCheck(v); },
                   "upiIdField");
    bankLineOf(ifsc_)->setInputMethodHints(Qt::ImhUppercaseOnly);
    bankLineOf(ifsc_)->setPlaceholderText(QStringLiteral("11 characters, e.g. ABCD0123456"));
    // These two filters act while typing; the checks given to the fields above are run by
    // saveAccount().
    bankFilterInput(accountNumber_, BankAccountForm::kAccountNumberPattern);
    bankFilterInput(openingBalance_, BankAccountForm::kOpeningBalancePattern);
    bankLineOf(openingBalance_)->setPlaceholderText(QStringLiteral("0.00"));
    bankLineOf(upiId_)->setPlaceholderText(QStringLiteral("name@bank"));
    // Sent on each change of the text; lookUpIfsc() itself drops text that is too short.
    connect(ifsc_, &LabeledTextField::textChanged, this, &BankAccountScreen::lookUpIfsc);

    // Top-aligned, so a message under one field does not shift its neighbour.
    grid->addWidget(displayName_, 0, 0, Qt::AlignTop);
    grid->addWidget(bankName_, 0, 1, Qt::AlignTop);
    grid->addWidget(ifsc_, 1, 0, Qt::AlignTop);
    grid->addWidget(branch_, 1, 1, Qt::AlignTop);
    grid->addWidget(accountNumber_, 2, 0, Qt::AlignTop);
    grid->addWidget(openingBalance_, 2, 1, Qt::AlignTop);
    grid->addWidget(upiId_, 3, 0, 1, 2, Qt::AlignTop);
    save_ = new BusyButton(QStringLiteral("Save Account"), AppColors::ui(), card);
    save_->setObjectName(QStringLiteral("saveAccountButton"));
    connect(save_, &QPushButton::clicked, this, &BankAccountScreen::saveAccount);
    grid->addWidget(save_, 4, 0, 1, 2);

    // Reading order: the IFSC comes before Branch, so the lookup fills Branch before it is reached.
    QWidget* order[] = {displayName_->editor(), bankName_->editor(),       ifsc_->editor(),
                        branch_->editor(),      accountNumber_->editor(),  openingBalance_->editor(),
                        upiId_->editor(),       save_};
    // Each call links one widget to the one before it, so the loop starts at 1 and the eight
    // entries give seven links. The editors are listed, not the fields around them, because they
    // take the keyboard focus.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return card;
}

// Fetches the accounts on a worker and shows them, or shows the error in their place. Called at
// start-up, after a save and after a change of primary account.
void BankAccountScreen::reload() {
    // Holds back saveAccount() until the list is here, because an empty `accounts_` is taken there
    // to mean that the new account is the company's first. Disabling the button is not enough,
    // since the fields can start a save too.
    loading_ = true;
    save_->setEnabled(false);
    const std::string companyId = company_.companyId;
    AsyncTask::run(
        this, [companyId] { return BankRepo::getAllBankAccounts(companyId); },
        [this](std::vector<BankAccount> accounts) {
            loading_ = false;
            accounts_ = std::move(accounts);
            // Also ends the busy state that saveAccount() leaves on, so the button stays blocked
            // from the start of a save until the new list has arrived.
            save_->setBusy(false);
            showAccounts();
        },
        [this](const QString& error) {
            loading_ = false;
            save_->setBusy(false);
            showLoadError(error);
        });
}

void BankAccountScreen::showAccounts() {
    // A total that cannot be computed affects only its label: the cards below are still rebuilt.
    try {
        total_->setText(bankMoney(BankAccountForm::totalBalance(accounts_)));
    } catch (const AppError& error) {
        // Balances beyond what can be added up: said in words, never a wrapped figure.
        total_->setText(QString::fromUtf8(error.what()));
    }
    // takeAt() hands over the layout item but leaves its widget alive under its parent, so both
    // have to be removed. The widget goes through deleteLater(), which waits for the event loop,
    // in case one of its own signals is still being handled.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (accounts_.empty()) {
        auto* none = new QLabel(QStringLiteral("No bank accounts added yet"), this);
        none->setObjectName(QStringLiteral("noBankAccounts"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: #757575; padding: 24px;"));
        cards_->addWidget(none);
        return;
    }
    for (const BankAccount& account : accounts_) cards_->addWidget(accountCard(account));
}

// Replaces the cards with the error text. The total label and `accounts_` are not touched and keep
// what they held before.
void BankAccountScreen::showLoadError(const QString& error) {
    AppLogger::e("Failed to load bank accounts", kBankScreenCaller, error.toStdString());
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    auto* message = new QLabel(QStringLiteral("Failed to load bank accounts: ") + error, this);
    message->setObjectName(QStringLiteral("bankLoadError"));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1; padding: 24px;").arg(AppColors::redAccent().name()));
    cards_->addWidget(message);
}

// Builds one card: a badge, the account's details, and at the right its balance with either the
// Primary mark or a button to make it primary.
QWidget* BankAccountScreen::accountCard(const BankAccount& account) {
    const bool primary = account.isPrimary == 1;
    QFrame* card = bankCard(this);
    card->setProperty("bankAccountId", QString::fromStdString(account.bankAccountId));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    auto* badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("bankBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(20, 20));
    badge->setProperty("primary", primary);
    // The radius is half of the 40-pixel side, which makes the badge a circle. A lightness factor
    // of 170 gives a paler shade of the blue or grey.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;")
                             .arg((primary ? AppColors::blue() : AppColors::grey()).lighter(170).name()));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new QLabel(QString::fromStdString(account.displayName), card);
    title->setObjectName(QStringLiteral("bankTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    title->setFont(titleFont);
    text->addWidget(title);
    for (const QString& line : {QStringLiteral("Acc: ") + QString::fromStdString(account.accountNumber),
                                QStringLiteral("IFSC: ") + QString::fromStdString(account.ifsc),
                                QStringLiteral("Branch: ") + QString::fromStdString(account.branch)}) {
        auto* label = new QLabel(line, card);
        // Takes its colour from the palette, so the secondary lines stay muted under a light or a
        // dark theme.
        label->setForegroundRole(QPalette::PlaceholderText);
        // Lets the user select and copy the account number or the IFSC.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->addWidget(label);
    }
    row->addLayout(text, 1);

    auto* side = new QVBoxLayout;
    auto* balance = new QLabel(bankMoney(account.openingBalance), card);
    balance->setObjectName(QStringLiteral("bankBalance"));
    QFont balanceFont = balance->font();
    balanceFont.setBold(true);
    balance->setFont(balanceFont);
    balance->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::green().name()));
    side->addWidget(balance, 0, Qt::AlignRight);
    if (primary) {
        auto* mark = new QLabel(QStringLiteral("Primary"), card);
        mark->setObjectName(QStringLiteral("primaryLabel"));
        mark->setStyleSheet(QStringLiteral("color: %1; font-size: small;").arg(AppColors::blue().name()));
        side->addWidget(mark, 0, Qt::AlignRight);
    } else {
        auto* button = new QPushButton(QStringLiteral("Set Primary"), card);
        button->setObjectName(QStringLiteral("setPrimaryButton"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::ui().name()));
        // The account is captured by value because the next reload replaces `accounts_`, and a
        // reference into the old list would dangle. The button is the sender, so the raw pointer
        // is valid whenever this runs.
        connect(button, &QPushButton::clicked, this, [this, account, button] { setPrimary(account, button); });
        side->addWidget(button, 0, Qt::AlignRight);
    }
    side->addStretch(1);
    row->addLayout(side);
    return card;
}

// Looks the code up on a worker and lets BankAccountForm::outcomeOf() decide what the reply
// changes. Several lookups may be under way at once, as a new one does not cancel the last.
void BankAccountScreen::lookUpIfsc(const QString& text) {
    if (!BankAccountForm::wantsIfscLookup(text)) return;
    const std::string code = text.toStdString();
    // An error thrown by the lookup is dropped without a message; Bank Name and Branch can still
    // be typed by hand.
    AsyncTask::run(
        this, [code] { return IfscLookup::lookup(code); },
        [this, text](const IfscReply& reply) {
            // `text` is what was asked for and the field holds what is there now. If the user
            // changes the last character before the reply comes, the two differ and the old reply
            // is dropped; the edited code has started its own lookup.
            const auto outcome = BankAccountForm::outcomeOf(text, ifsc_->text(), reply);
            if (outcome.fillFields) {
                // Overwrites whatever was typed in these two fields.
                bankName_->setText(outcome.bank);
                branch_->setText(outcome.branch);
            }
            if (!outcome.message.isEmpty()) SnackBar::show(this, outcome.message, SnackBar::failure(), kIfscMessageMs);
        },
        [](const QString&) {});
}

// Validates the form, builds the account from it and stores it on a worker. The fields are read
// here, before the task starts, so the worker handles only copies.
void BankAccountScreen::saveAccount() {
    if (loading_ || save_->isBusy()) return;
    bool valid = true;
    for (LabeledTextField* f : {displayName_, bankName_, ifsc_, branch_, accountNumber_, openingBalance_, upiId_}) {
        // validate() is called before `valid` is tested, so a failure in one field does not keep
        // the others from showing their messages.
        valid = f->validate() && valid;
    }
    if (!valid) return;
    // Relies on `accounts_` being loaded, which the `loading_` test above waits for. With an empty
    // list the account is built with isPrimary 1 and the worker also makes it the primary one;
    // with one or more accounts it does neither.
    const bool first = accounts_.empty();
    AppLogger::i(std::string("Bank Account ") + (first ? "true" : "false"), kBankScreenCaller);
    const BankAccount account = BankAccountForm::build({.displayName = displayName_->text(),
                                                        .bankName = bankName_->text(),
                                                        .ifsc = ifsc_->text(),
                                                        .branch = branch_->text(),
                                                        .accountNumber = accountNumber_->text(),
                                                        .openingBalance = openingBalance_->text(),
                                                        .upiId = upiId_->text()},
                                                       company_.companyId, first);
    save_->setBusy(true);
    AsyncTask::run(
        this,
        [account, first] {
            // The account is added first, so that it exists when it is made primary.
            BankRepo::addBankAccount(account);
            if (first) BankRepo::setPrimaryAccount(account);
        },
        [this] {
            // The form is cleared only once the account is stored, so a failed save leaves the
            // typed values in place. The button is still busy here; reload() releases it when it
            // finishes.
            clearForm();
            reload();
        },
        [this](const QString& error) {
            save_->setBusy(false);
            AppLogger::e("Failed to save bank account", kBankScreenCaller, error.toStdString());
            SnackBar::show(this, QStringLiteral("Failed to save bank account: ") + error, SnackBar::failure());
        });
}

// Makes the account primary on a worker, then reloads so that the mark moves to its new card.
void BankAccountScreen::setPrimary(const BankAccount& account, QPushButton* button) {
    // Prevents a second click during the change. Success does not enable it again, because the
    // reload replaces the whole card.
    button->setEnabled(false);
    AsyncTask::run(
        this, [account] { BankRepo::setPrimaryAccount(account); }, [this] { reload(); },
        [this, button = QPointer<QPushButton>(button)](const QString& error) {
            // A reload started elsewhere may have deleted the card in the meantime; the QPointer
            // is then null and only the message is shown.
            if (button) button->setEnabled(true);
            AppLogger::e("Failed to set the primary bank account", kBankScreenCaller, error.toStdString());
            SnackBar::show(this, QStringLiteral("Failed to set primary account: ") + error, SnackBar::failure());
        });
}

void BankAccountScreen::clearForm() {
    // Emptying the IFSC field also makes a lookup still under way out of date, so its late reply
    // cannot refill the cleared form.
    for (LabeledTextField* f : formFields()) f->setText(QString());
    displayName_->setFocus();
}

// The list used to clear the form and to look for unsaved input. A new field must be added here,
// with the array size raised, and also to the separate list in saveAccount().
std::array<LabeledTextField*, 7> BankAccountScreen::formFields() const {
    return {displayName_, bankName_, ifsc_, branch_, accountNumber_, openingBalance_, upiId_};
}

// True as soon as one field holds something other than blanks, including a bank name or branch
// that the lookup filled in. After a successful save clearForm() has emptied the fields, so it is
// false again.
bool BankAccountScreen::hasUnsavedInput() const {
    const std::array<LabeledTextField*, 7> fields = formFields();
    return std::any_of(fields.begin(), fields.end(),
                       [](const LabeledTextField* f) { return !f->text().trimmed().isEmpty(); });
}

}  // namespace qv
