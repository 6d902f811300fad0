/*
 * Builds a modal form for one party and turns what is typed into a stored record. The constructor
 * lays out the sections, fills them from the stored party or a blank input, and then connects the
 * fields that follow one another. A save collects the widgets into one PartyForm::Input, which
 * travels by value through the duplicate search, the validation and the store, so all three see
 * the same values. Validation results go into messages_, where each field's check callback finds
 * its own text. Database work runs through AsyncTask, with saving_ barring a second save
 * meanwhile, and the caller reads outcome() once the dialog has closed.
 */
#include "app/parties/PartyFormDialog.h"

#include "app/common/AppColors.h"
#include "app/common/AppDialog.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/CustomButton.h"
#include "app/common/DialogPlacement.h"
#include "app/common/LabeledTextField.h"
#include "app/parties/StatePicker.h"
#include "base/AppLogger.h"
#include "services/parties/PartySaver.h"
#include "services/settings/ConfigService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kPartyFormCaller = "PartyFormDialog";

using F = PartyForm::Field;

// The form's data keeps text as UTF-8 std::string while the widgets use QString; these two helpers
// are the crossing points in each direction.
QString partyFormQ(const std::string& text) { return QString::fromStdString(text); }
std::string partyFormS(const QString& text) { return text.toStdString(); }

// Scales the label's own font rather than setting a fixed size, so headings keep their proportion
// to the application font: at 10 points, a scale of 1.4 gives 14.
QLabel* partyFormHeading(const QString& text, double scale, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * scale);
    label->setFont(bold);
    return label;
}

// Gives null when the field's editor is not a QLineEdit, so it suits only fields made with a
// single line. The validators need the line edit itself.
QLineEdit* partyFormLine(LabeledTextField* field) { return qobject_cast<QLineEdit*>(field->editor()); }

}  // namespace

// The parameter is moved into stored_, so the body has to read stored_ or isEditing(), never the
// moved-from argument. Whether stored_ holds a party is what decides between create and edit mode
// for the dialog's whole life.
PartyFormDialog::PartyFormDialog(const Company& company, std::optional<Party> stored, QWidget* parent)
    : GuardedDialog(parent), company_(company), stored_(std::move(stored)) {
    setObjectName(QStringLiteral("PartyFormDialog"));
    // Set before buildHeading(), which copies the window title into the visible heading.
    setWindowTitle(isEditing() ? QStringLiteral("Update Party") : QStringLiteral("Add Party"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addWidget(buildHeading());

    // Only the sections scroll. The heading and the save button sit outside the scroll area, so
    // they stay in reach however small the window is.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 8, 0);
    body->setSpacing(14);
    body->addWidget(buildPartySection());
    body->addWidget(buildAddressSection());
    body->addWidget(buildFinancialSection());
    body->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    saveButton_ = new BusyButton(isEditing() ? QStringLiteral("Update Party") : QStringLiteral("Create Party"),
                                 AppColors::ui(), this);
    saveButton_->setObjectName(QStringLiteral("savePartyButton"));
    saveButton_->setMinimumWidth(180);
    // Qt makes push buttons in a dialog auto-default, so Return in a line edit could click this
    // one. With that off, Return does only what each field's submitted signal is connected to:
    // save for the form's fields, adding an entry for the two extra inputs.
    saveButton_->setAutoDefault(false);
    connect(saveButton_, &QPushButton::clicked, this, &PartyFormDialog::save);
    bottom->addWidget(saveButton_);
    layout->addLayout(bottom);

    const std::string defaultCreditLimit = ConfigService::instance().getValue("party_default_credit_limit", "0");
    // Needs all three sections built, since fill() writes to widgets they create. It also has to
    // come before connectShippingFollowsBilling(), or loading the billing values would already
    // trigger the copying.
    fill(stored_ ? PartyForm::fromParty(*stored_, defaultCreditLimit) : PartyForm::blank(defaultCreditLimit));
    connectShippingFollowsBilling();
    fields_[F::Name]->setFocus();
}

QWidget* PartyFormDialog::buildHeading() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(partyFormHeading(windowTitle(), 1.4, row), 1);
    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
    return row;
}

// Returns a frame whose layout is a QVBoxLayout with the heading already in it. The section
// builders static_cast box->layout() to that type, so another layout class here would break them
// without a compile error.
QWidget* PartyFormDialog::section(const QString& title) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("partySection"));
    // The rule is tied to the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would draw a border round each label inside the box too.
    box->setStyleSheet(QStringLiteral("QFrame#partySection { border: 1px solid #ddd; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    layout->addWidget(partyFormHeading(title, 1.1, box));
    return box;
}

// Creates a field and registers it in fields_, which fill(), input() and showMessages() rely on. A
// new field therefore needs a call here before any of them runs, and its own line in both fill()
// and input(). The label doubles as the object name.
LabeledTextField* PartyFormDialog::addField(F which, const QString& label, int maxLength, int maxLines) {
    LabeledTextField::Options options;
    options.maxLength = maxLength;
    options.maxLines = maxLines;
    // The messages come from the whole form's check at save time, not from the field alone.
    options.check = [this, which](const QString&) {
        const auto it = messages_.find(which);
        return it != messages_.end() ? partyFormQ(it->second) : QString();
    };
    auto* field = new LabeledTextField(QIcon(), label, options, this);
    field->setObjectName(label);
    // Submitting a field takes the same path as clicking the button, which is why save() itself
    // has to refuse a second start.
    connect(field, &LabeledTextField::submitted, this, &PartyFormDialog::save);
    fields_[which] = field;
    return field;
}

QWidget* PartyFormDialog::buildPartySection() {
    QWidget* box = section(QStringLiteral("Party Details"));
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("Party Type: "), box));
    customer_ = new QRadioButton(QStringLiteral("Customer"), box);
    supplier_ = new QRadioButton(QStringLiteral("Supplier"), box);
    // The group is exclusive, so checking one choice clears the other. Neither is checked until
    // fill() runs, and input() reads only the supplier button: whatever is not a supplier counts
    // as a customer.
    auto* group = new QButtonGroup(box);
    group->addButton(customer_);
    group->addButton(supplier_);
    typeRow->addWidget(customer_);
    typeRow->addWidget(supplier_);
    typeRow->addStretch(1);
    // A stored party keeps its type: its account and vouchers were booked for it.
    customer_->setEnabled(!isEditing());
    supplier_->setEnabled(!isEditing());
    layout->addLayout(typeRow);

    layout->addWidget(addField(F::Name, QStringLiteral("Party Name"), PartyForm::kNameMaxLength));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(addField(F::Mobile, QStringLiteral("Mobile No."), PartyForm::kMobileMaxLength), 0, 0, Qt::AlignTop);
    grid->addWidget(addField(F::Email, QStringLiteral("Email Address"), PartyForm::kTextMaxLength), 0, 1, Qt::AlignTop);
    grid->addWidget(addField(F::Gstin, QStringLiteral("GSTIN"), PartyForm::kGstinMaxLength), 1, 0, Qt::AlignTop);
    grid->addWidget(addField(F::Pan, QStringLiteral("PAN"), PartyForm::kPanMaxLength), 1, 1, Qt::AlignTop);
    layout->addLayout(grid);
    QLineEdit* mobile = partyFormLine(fields_[F::Mobile]);
    // Limits typing to at most ten digits; shorter text, even none, is acceptable to the
    // validator. So "98765" passes here, and anything stricter has to come from
    // PartyForm::validate() at save time.
    mobile->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), mobile));
    mobile->setInputMethodHints(Qt::ImhDigitsOnly);
    return box;
}

QWidget* PartyFormDialog::buildAddressSection() {
    QWidget* box = section(QStringLiteral("Address Info"));
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Made column by column: Tab follows the order of making, so it finishes the billing address
    // before it crosses to the shipping one beside it.
    grid->addWidget(addField(F::BillingAddress, QStringLiteral("Billing Address"), PartyForm::kTextMaxLength, 2), 0, 0, Qt::AlignTop);
    grid->addWidget(addField(F::BillingPincode, QStringLiteral("Billing Pincode"), PartyForm::kTextMaxLength), 1, 0, Qt::AlignTop);
    billingState_ = new StatePicker(QStringLiteral("Billing State"), box);
    grid->addWidget(billingState_, 2, 0, Qt::AlignTop);
    // Made before the shipping fields though shown under them: Tab asks for it first, since
    // clearing it empties the shipping fields and would lose what was typed there.
    sameAsBilling_ = new QCheckBox(QStringLiteral("Shipping same as Billing"), box);
    // No slot is connected to the box yet, so ticking it here copies nothing.
    sameAsBilling_->setChecked(true);
    grid->addWidget(addField(F::ShippingAddress, QStringLiteral("Shipping Address"), PartyForm::kTextMaxLength, 2), 0, 1, Qt::AlignTop);
    grid->addWidget(addField(F::ShippingPincode, QStringLiteral("Shipping Pincode"), PartyForm::kTextMaxLength), 1, 1, Qt::AlignTop);
    shippingState_ = new StatePicker(QStringLiteral("Shipping State"), box);
    grid->addWidget(shippingState_, 2, 1, Qt::AlignTop);
    layout->addLayout(grid);
    layout->addWidget(sameAsBilling_);
    return box;
}

QWidget* PartyFormDialog::buildFinancialSection() {
    QWidget* box = section(QStringLiteral("Financial Info"));
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(addField(F::OpeningBalance, QStringLiteral("Opening Balance"), PartyForm::kAmountMaxLength), 0, 0, Qt::AlignTop);
    grid->addWidget(addField(F::CreditLimit, QStringLiteral("Credit Limit"), PartyForm::kAmountMaxLength), 0, 1, Qt::AlignTop);
    layout->addLayout(grid);
    for (F money : {F::OpeningBalance, F::CreditLimit}) {
        QLineEdit* line = partyFormLine(fields_[money]);
        // Allows an empty field, or digits with an optional point and up to two decimals. "1250",
        // "1250." and "1250.75" are acceptable; ".5", "-5", "1,250" and "1250.755" are not. The
        // outer optional group is what lets the user clear the field.
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(\\d+(\\.\\d{0,2})?)?")), line));
    }
    // A disabled field still holds its text, so input() goes on reporting the opening balance that
    // fill() put there.
    fields_[F::OpeningBalance]->setEnabled(PartyForm::openingBalanceEditable(stored_));
    if (!PartyForm::openingBalanceEditable(stored_)) {
        fields_[F::OpeningBalance]->setToolTip(QStringLiteral("The opening balance was booked when the party was created"));
    }
    layout->addWidget(addField(F::Notes, QStringLiteral("Notes/Remarks"), PartyForm::kTextMaxLength, 2));
    layout->addWidget(buildAdditionalFields());
    return box;
}

QWidget* PartyFormDialog::buildAdditionalFields() {
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    extraToggle_ = new QToolButton(holder);
    extraToggle_->setObjectName(QStringLiteral("additionalFieldsToggle"));
    extraToggle_->setText(QStringLiteral("+ Add Additional Fields"));
    extraToggle_->setCheckable(true);
    extraToggle_->setAutoRaise(true);
    layout->addWidget(extraToggle_);
    extraPanel_ = new QFrame(holder);
    auto* panel = new QVBoxLayout(extraPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* inputs = new QHBoxLayout;
    LabeledTextField::Options options;
    // These two inputs are not part of fields_ and have no entry in messages_, so their check
    // reports no error. Blank values are turned away in addAdditionalField() instead.
    options.check = [](const QString&) { return QString(); };
    extraName_ = new LabeledTextField(QIcon(), QStringLiteral("Field Name"), options, extraPanel_);
    extraValue_ = new LabeledTextField(QIcon(), QStringLiteral("Field Value"), options, extraPanel_);
    connect(extraName_, &LabeledTextField::submitted, this, &PartyFormDialog::addAdditionalField);
    connect(extraValue_, &LabeledTextField::submitted, this, &PartyFormDialog::addAdditionalField);
    inputs->addWidget(extraName_, 1);
    inputs->addWidget(extraValue_, 1);
    auto* add = new CustomButton(QStringLiteral("+ Add"), AppColors::green(), [this] { addAdditionalField(); });
    // Return in either input already calls addAdditionalField() through submitted; as an
    // auto-default button this one could be clicked by the same key press.
    add->setAutoDefault(false);
    inputs->addWidget(add, 0, Qt::AlignBottom);
    panel->addLayout(inputs);
    extraList_ = new QVBoxLayout;
    panel->addLayout(extraList_);
    // Matches the toggle's unchecked start. From here on the toggle alone decides visibility, so
    // code that wants the panel open checks the toggle, as fill() does.
    extraPanel_->setVisible(false);
    connect(extraToggle_, &QToolButton::toggled, extraPanel_, &QWidget::setVisible);
    layout->addWidget(extraPanel_);
    return holder;
}

// Writes an Input into the widgets, the reverse of input(). A member added to one has to be added
// to the other, or a stored value would be lost between opening and saving. It leaves the "same as
// billing" box as it is.
void PartyFormDialog::fill(const PartyForm::Input& input) {
    (input.supplier ? supplier_ : customer_)->setChecked(true);
    fields_[F::Name]->setText(partyFormQ(input.name));
    fields_[F::Mobile]->setText(partyFormQ(input.mobile));
    fields_[F::Email]->setText(partyFormQ(input.email));
    fields_[F::Gstin]->setText(partyFormQ(input.gstin));
    fields_[F::Pan]->setText(partyFormQ(input.pan));
    fields_[F::BillingAddress]->setText(partyFormQ(input.billingAddress));
    fields_[F::ShippingAddress]->setText(partyFormQ(input.shippingAddress));
    fields_[F::BillingPincode]->setText(partyFormQ(input.billingPincode));
    fields_[F::ShippingPincode]->setText(partyFormQ(input.shippingPincode));
    billingState_->setState(input.billingState);
    shippingState_->setState(input.shippingState);
    fields_[F::OpeningBalance]->setText(partyFormQ(input.openingBalance));
    fields_[F::CreditLimit]->setText(partyFormQ(input.creditLimit));
    fields_[F::Notes]->setText(partyFormQ(input.notes));
    additional_ = input.additionalFields;
    // Opens the panel for a party that already has entries, so they are not hidden behind the
    // toggle.
    if (!additional_.empty()) extraToggle_->setChecked(true);
    showAdditionalFields();
}

void PartyFormDialog::connectShippingFollowsBilling() {
    // Connected after the form is filled: an edited party's shipping fields stay as stored until
    // the user changes a billing field or the box.
    connect(fields_[F::BillingAddress], &LabeledTextField::textChanged, this, [this](const QString& text) {
        if (sameAsBilling_->isChecked()) fields_[F::ShippingAddress]->setText(text);
    });
    connect(fields_[F::BillingPincode], &LabeledTextField::textChanged, this, [this](const QString& text) {
        if (sameAsBilling_->isChecked()) fields_[F::ShippingPincode]->setText(text);
    });
    connect(billingState_, &StatePicker::stateChosen, this, [this] {
        // Copies only a chosen state; when the billing state is empty, the shipping state keeps
        // what it has.
        if (sameAsBilling_->isChecked() && billingState_->state()) shippingState_->setState(billingState_->state());
    });
    connect(sameAsBilling_, &QCheckBox::toggled, this, &PartyFormDialog::onSameAsBillingToggled);
    // A GSTIN names its state: an empty billing state follows it, and the shipping state with it.
    connect(fields_[F::Gstin], &LabeledTextField::textChanged, this, [this] {
        // A billing state that is already set wins: typing a GSTIN fills a gap but does not
        // replace the user's choice.
        if (billingState_->state()) return;
        // Runs on each change of the GSTIN text and reads the whole form, so the fields and both
        // state pickers must exist by the time this is connected. Until the text yields a state,
        // the result is empty and nothing changes.
        const std::optional<std::string> state = PartyForm::withStateFromGstin(input()).billingState;
        if (!state) return;
        billingState_->setState(state);
        // Set directly, so the shipping state follows even if setState() on the billing picker
        // does not raise stateChosen.
        if (sameAsBilling_->isChecked()) shippingState_->setState(state);
    });
}

// Ticking the box copies the three billing values across at once, and the textChanged and
// stateChosen handlers keep them level afterwards. Clearing it empties all three, so the user
// starts a separate shipping address from blank.
void PartyFormDialog::onSameAsBillingToggled(bool same) {
    fields_[F::ShippingAddress]->setText(same ? fields_[F::BillingAddress]->text() : QString());
    fields_[F::ShippingPincode]->setText(same ? fields_[F::BillingPincode]->text() : QString());
    shippingState_->setState(same ? billingState_->state() : std::nullopt);
}

// Takes an entry only when both parts have text after trimming; otherwise it returns and leaves
// the inputs as typed. For example, " Route " with "North" is kept as the pair ("Route", "North").
// Names are not compared, so adding the same name twice gives two entries.
void PartyFormDialog::addAdditionalField() {
    const QString name = extraName_->text().trimmed();
    const QString value = extraValue_->text().trimmed();
    if (name.isEmpty() || value.isEmpty()) return;
    additional_.emplace_back(partyFormS(name), partyFormS(value));
    extraName_->setText(QString());
    extraValue_->setText(QString());
    showAdditionalFields();
    // Puts the cursor back on the name, so several entries can be typed one after another.
    extraName_->setFocus();
}

// Rebuilds the cards from additional_. Each card's buttons remember their index, so every change
// to the list has to be followed by a rebuild. With entries 0, 1 and 2, deleting 0 moves the old 1
// to position 0, while its old card would still act on index 1.
void PartyFormDialog::showAdditionalFields() {
    // takeAt() hands over the layout item and returns null once the layout is empty, which ends
    // the loop. The item does not own its widget, so the card and the item are deleted separately;
    // the card takes its label and buttons with it.
    while (QLayoutItem* item = extraList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < additional_.size(); ++i) {
        auto* card = new QFrame(extraPanel_);
        card->setObjectName(QStringLiteral("additionalFieldCard"));
        card->setStyleSheet(QStringLiteral("QFrame#additionalFieldCard { background: palette(alternate-base); border-radius: 4px; }"));
        auto* row = new QHBoxLayout(card);
        // Both values go in through one arg() call, which replaces the markers in a single pass.
        // Chained calls would treat a "%2" typed inside the field name as a marker.
        row->addWidget(new QLabel(QStringLiteral("Field Name: %1 , Field Value: %2")
                                      .arg(partyFormQ(additional_[i].first), partyFormQ(additional_[i].second)),
                                  card),
                       1);
        auto* edit = new QToolButton(card);
        edit->setText(QStringLiteral("Edit"));
        connect(edit, &QToolButton::clicked, this, [this, i] {
            // Back into the inputs; it returns at the end of the list when added again.
            extraName_->setText(partyFormQ(additional_[i].first));
            extraValue_->setText(partyFormQ(additional_[i].second));
            additional_.erase(additional_.begin() + static_cast<std::ptrdiff_t>(i));
            // The rebuild deletes this card along with the button whose click is still being
            // handled. Waiting for the event loop lets the click finish first, and passing the
            // dialog as context drops the call if the dialog is gone by then.
            QTimer::singleShot(0, this, &PartyFormDialog::showAdditionalFields);
        });
        auto* remove = new QToolButton(card);
        remove->setText(QStringLiteral("Delete"));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            additional_.erase(additional_.begin() + static_cast<std::ptrdiff_t>(i));
            // Deferred for the same reason as in the edit handler: the clicked button belongs to a
            // card the rebuild deletes.
            QTimer::singleShot(0, this, &PartyFormDialog::showAdditionalFields);
        });
        row->addWidget(edit);
        row->addWidget(remove);
        extraList_->addWidget(card);
    }
}

// The two state fields are not in the map, since StatePicker is a different widget type; asking
// for BillingState or ShippingState here throws std::out_of_range. Use billingState() and
// shippingState() for those.
LabeledTextField* PartyFormDialog::field(F which) const { return fields_.at(which); }

QString PartyFormDialog::messageOf(F which) const {
    if (which == F::BillingState) return billingState_->message();
    if (which == F::ShippingState) return shippingState_->message();
    return fields_.at(which)->errorText();
}

// Reads the form as it stands, without trimming or checking; validation and building happen in
// PartyForm. Additional fields come from additional_, so text still waiting in the two extra
// inputs is not included.
PartyForm::Input PartyFormDialog::input() const {
    PartyForm::Input in;
    in.supplier = supplier_->isChecked();
    in.name = partyFormS(fields_.at(F::Name)->text());
    in.mobile = partyFormS(fields_.at(F::Mobile)->text());
    in.email = partyFormS(fields_.at(F::Email)->text());
    in.gstin = partyFormS(fields_.at(F::Gstin)->text());
    in.pan = partyFormS(fields_.at(F::Pan)->text());
    in.billingAddress = partyFormS(fields_.at(F::BillingAddress)->text());
    in.shippingAddress = partyFormS(fields_.at(F::ShippingAddress)->text());
    in.billingPincode = partyFormS(fields_.at(F::BillingPincode)->text());
    in.shippingPincode = partyFormS(fields_.at(F::ShippingPincode)->text());
    in.billingState = billingState_->state();
    in.shippingState = shippingState_->state();
    in.openingBalance = partyFormS(fields_.at(F::OpeningBalance)->text());
    in.creditLimit = partyFormS(fields_.at(F::CreditLimit)->text());
    in.notes = partyFormS(fields_.at(F::Notes)->text());
    in.additionalFields = additional_;
    return in;
}

// Entry point for both the button and Return in a field. In edit mode the form is validated and
// stored at once; in create mode it goes to checkForDuplicate() first, and validation follows in
// onExisting(), because its messages may also depend on the match found.
void PartyFormDialog::save() {
    if (saving_) return;
    // Done before validation, so a state that follows from the GSTIN already counts when the form
    // is checked.
    const PartyForm::Input in = PartyForm::withStateFromGstin(input());
    if (isEditing()) {
        // An edit looks for no duplicate; the table's unique keys still refuse a taken name or mobile.
        if (showMessages(PartyForm::validate(in))) store(in);
        return;
    }
    checkForDuplicate(in);
}

// Searches on a worker, which gets its own copies of the input and the company id and so touches
// no member or widget. The input has not been validated at this point, so the search can be given
// empty or incomplete values.
void PartyFormDialog::checkForDuplicate(const PartyForm::Input& in) {
    setSaving(true);
    AsyncTask::run(
        this, [in, companyId = company_.companyId] { return PartySaver::findExisting(in, companyId); },
        [this, in](std::optional<Party> match) {
            // Cleared before onExisting(), which may stop at a message or a question and leave the
            // form open for more typing. If it goes on to store, store() sets the flag again.
            setSaving(false);
            onExisting(in, match);
        },
        [this](const TaskError& error) { failed(error); });
}

// Handles three cases. A deleted match leads to the restore question, with no validation of the
// typed values; a live match is turned into duplicate flags for validate(); no match leaves the
// flags empty. The reset in the last case matters, as duplicates_ would otherwise keep the result
// of an earlier attempt.
void PartyFormDialog::onExisting(const PartyForm::Input& in, const std::optional<Party>& match) {
    if (match && match->isDeleted != 0) {
        askToRestore(*match);
        return;
    }
    duplicates_ = match ? PartyForm::duplicateOf(in, *match) : PartyForm::Duplicates{};
    if (showMessages(PartyForm::validate(in, duplicates_))) store(in);
}

// Declining returns to the open form without storing anything. Accepting sends only the ids of the
// match and the company, so the party comes back by its own record and the values typed in the
// form are not written to it.
void PartyFormDialog::askToRestore(const Party& match) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Restore Party"), partyFormQ(PartyForm::restoreQuestion(match)))) {
        return;
    }
    setSaving(true);
    AsyncTask::run(
        this, [partyId = match.partyId, companyId = company_.companyId] { PartySaver::restore(partyId, companyId); },
        [this] { finish(Outcome::Restored); }, [this](const TaskError& error) { failed(error); });
}

// Shows the given messages, clears those that no longer apply, and returns true only when there
// are none, so callers can use it as the condition for storing.
bool PartyFormDialog::showMessages(const PartyForm::Messages& messages) {
    // Must come before the loop: validate() runs each field's check callback, which looks in
    // messages_ rather than in the argument.
    messages_ = messages;
    // Each field shows the form's message for it (or none) under itself.
    for (auto& [which, field] : fields_) field->validate();
    // The state pickers are outside fields_ and have no check callback, so they are handed their
    // text directly; an empty string means no message.
    const auto stateMessage = [&messages](F which) {
        const auto it = messages.find(which);
        return it != messages.end() ? partyFormQ(it->second) : QString();
    };
    billingState_->showMessage(stateMessage(F::BillingState));
    shippingState_->showMessage(stateMessage(F::ShippingState));
    if (messages.empty()) return true;
    // The first field with a message takes the focus, so the user lands on what to fix.
    const F first = messages.begin()->first;
    if (first == F::BillingState) {
        billingState_->setFocus();
    } else if (first == F::ShippingState) {
        shippingState_->setFocus();
    } else {
        fields_[first]->setFocus();
    }
    return false;
}

// Expects input that has passed showMessages(). The party is built before the worker starts, so a
// failure in PartyForm::build() is reported straight away and nothing is written. In edit mode
// build() also receives the stored party, since the form does not carry its whole record.
void PartyFormDialog::store(const PartyForm::Input& in) {
    Party party;
    try {
        party = PartyForm::build(in, company_.companyId, stored_);
    } catch (const std::exception& e) {
        failed(TaskError{QString::fromUtf8(e.what())});
        return;
    }
    setSaving(true);
    if (isEditing()) {
        AsyncTask::run(
            this, [party, companyId = company_.companyId] { PartySaver::updateCustomer(party, companyId); },
            [this] { finish(Outcome::Updated); }, [this](const TaskError& error) { failed(error); });
    } else {
        AsyncTask::run(
            this, [party] { return PartySaver::addCustomer(party); }, [this](const Party&) { finish(Outcome::Created); },
            [this](const TaskError& error) { failed(error); });
    }
}

// Changes the flag and the button together: the flag stops save() being entered again by keyboard,
// the button shows that work is running.
void PartyFormDialog::setSaving(bool saving) {
    saving_ = saving;
    saveButton_->setBusy(saving);
}

// The outcome is set before accept(), because accept() ends exec() and the caller reads outcome()
// right after. Closing the dialog any other way leaves it at None.
void PartyFormDialog::finish(Outcome outcome) {
    setSaving(false);
    outcome_ = outcome;
    accept();
}

void PartyFormDialog::failed(const TaskError& error) {
    // Makes the form usable again before the message appears; without it, saving_ would stay set
    // and block every later attempt.
    setSaving(false);
    AppLogger::e("Party save failed", kPartyFormCaller, error.text.toStdString());
    // The popup stays open behind the message, so nothing the user typed is lost.
    AppDialog::showError(this, error.shown());
}

void PartyFormDialog::showEvent(QShowEvent* event) {
    GuardedDialog::showEvent(event);
    if (const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        // Multiplies before dividing, as 8 / 10 in integers would be 0. A parent window of 1366 x
        // 768 gives 1092 x 652. Without a parent the dialog keeps its own size and position.
        resize(window->width() * 8 / 10, window->height() * 85 / 100);
        DialogPlacement::centreOnWindow(this);
    }
}

}  // namespace qv
