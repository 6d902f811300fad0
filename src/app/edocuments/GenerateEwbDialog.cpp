/*
 * Collects transport details into one shared record that the field handlers keep up to date while
 * the user types or chooses. The mode and the own-vehicle choice decide which group of fields is
 * visible, but they do not clear what hidden fields have recorded. Confirming validates the whole
 * record through TransportChecks and either accepts the dialog or shows one message. After that,
 * each text, drop-down or date change validates again and removes a message that no longer
 * applies. All widgets must exist before the recheck connections and the first showMode, which is
 * why both come last in the constructor.
 */
#include "app/edocuments/GenerateEwbDialog.h"

#include "app/common/AppColors.h"
#include "app/common/DatePicker.h"
#include "app/edocuments/TransportFields.h"
#include "base/LocalTime.h"
#include "services/edocuments/TransportChecks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// The result holds a value even for blank text: "  " becomes an empty string, not nullopt. A field
// that was typed in and then cleared therefore differs from one never touched, if the record
// starts without a value.
std::optional<std::string> transportTrimmed(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

GenerateEwbDialog::GenerateEwbDialog(bool update, QWidget* parent) : QDialog(parent) {
    const QString title = update ? QStringLiteral("Update Transport") : QStringLiteral("Generate E-Way Bill");
    setObjectName(QStringLiteral("GenerateEwbDialog"));
    setWindowTitle(title);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    TransportFields::addTitle(layout, this, title);
    mode_ = TransportFields::addChoice(layout, this, QStringLiteral("Transport Mode *"), QStringLiteral("transportMode"),
                                       {{"Road", "1"}, {"Rail", "2"}, {"Air", "3"}, {"Ship", "4"}});
    // The items were added before this connection, so the handler does not run for the initial
    // entry, Road. Until the user changes the mode, transMode keeps the default of TransportInput,
    // and showMode relies on that default too.
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] {
        input_.transMode = TransportFields::code(mode_).toStdString();
        showMode();
    });
    distance_ = TransportFields::addField(layout, this, QStringLiteral("Distance (KM) *"), QStringLiteral("distance"));
    distance_->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(distance_, &QLineEdit::textChanged, this,
            [this](const QString& text) { input_.transDistance = TransportChecks::wholeKilometres(text.toStdString()); });
    layout->addWidget(buildRoad());
    layout->addWidget(buildOtherModes());
    error_ = TransportFields::addMessage(layout, this, true);
    auto* action = new QPushButton(title, this);
    action->setObjectName(QStringLiteral("transportAction"));
    action->setDefault(true);
    action->setMinimumHeight(36);
    action->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px; }")
                              .arg(AppColors::ui().name()));
    connect(action, &QPushButton::clicked, this, &GenerateEwbDialog::confirm);
    layout->addWidget(action);
    // Connected after the fields' own handlers, so the record already holds the change.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        connect(field, &QLineEdit::textChanged, this, &GenerateEwbDialog::recheck);
    }
    for (QComboBox* choice : findChildren<QComboBox*>()) {
        connect(choice, &QComboBox::currentIndexChanged, this, &GenerateEwbDialog::recheck);
    }
    // Sets the first visibility, since no signal has run showMode during construction.
    showMode();
}

QWidget* GenerateEwbDialog::buildRoad() {
    road_ = new QWidget(this);
    auto* layout = new QVBoxLayout(road_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("<b>Transport By</b>"), road_);
    layout->addWidget(caption);
    auto* choices = new QHBoxLayout;
    own_ = new QRadioButton(QStringLiteral("Own Vehicle"), road_);
    own_->setObjectName(QStringLiteral("ownVehicle"));
    own_->setChecked(true);
    transporter_ = new QRadioButton(QStringLiteral("Transporter"), road_);
    transporter_->setObjectName(QStringLiteral("transporter"));
    auto* group = new QButtonGroup(road_);
    group->addButton(own_);
    group->addButton(transporter_);
    choices->addWidget(own_);
    choices->addWidget(transporter_);
    choices->addStretch(1);
    layout->addLayout(choices);
    // Connected after setChecked(true), because showMode uses vehicle_, transporterFields_ and
    // otherModes_, which are still null here. One button is enough: the group is exclusive, so
    // choosing the transporter also toggles this one.
    connect(own_, &QRadioButton::toggled, this, [this] { showMode(); });

    vehicle_ = new QWidget(road_);
    auto* vehicleLayout = new QVBoxLayout(vehicle_);
    vehicleLayout->setContentsMargins(0, 0, 0, 0);
    auto* vehicleNo = TransportFields::addField(vehicleLayout, vehicle_, QStringLiteral("Vehicle No *"),
                                                QStringLiteral("vehicleNo"));
    // The record gets the trimmed, upper-case form while the field keeps what was typed: " ab12 "
    // is stored as "AB12".
    connect(vehicleNo, &QLineEdit::textChanged, this,
            [this](const QString& text) { input_.vehicleNo = text.trimmed().toUpper().toStdString(); });
    vehicleError_ = TransportFields::addMessage(vehicleLayout, vehicle_, true);
    // addMessage gives each label the same object name, so this one is renamed to be found apart
    // from the general message.
    vehicleError_->setObjectName(QStringLiteral("vehicleNoMessage"));
    vehicleType_ = TransportFields::addChoice(vehicleLayout, vehicle_, QStringLiteral("Vehicle Type *"),
                                              QStringLiteral("vehicleType"), {{"Regular", "R"}, {"ODC", "O"}},
                                              QStringLiteral("Select"));
    // "Select" carries an empty code, which is recorded as no vehicle type. Choosing ODC stores
    // "O", and going back to "Select" removes it again.
    connect(vehicleType_, &QComboBox::currentIndexChanged, this, [this] {
        const QString code = TransportFields::code(vehicleType_);
        input_.vehicleType = code.isEmpty() ? std::nullopt : std::optional<std::string>(code.toStdString());
    });
    layout->addWidget(vehicle_);

    transporterFields_ = new QWidget(road_);
    auto* transporterLayout = new QVBoxLayout(transporterFields_);
    transporterLayout->setContentsMargins(0, 0, 0, 0);
    auto* id = TransportFields::addField(transporterLayout, transporterFields_, QStringLiteral("Transporter ID (TRANSIN) *"),
                                         QStringLiteral("transporterId"));
    connect(id, &QLineEdit::textChanged, this, [this](const QString& text) { input_.transporterId = transportTrimmed(text); });
    auto* name = TransportFields::addField(transporterLayout, transporterFields_, QStringLiteral("Transporter Name"),
                                           QStringLiteral("transporterName"));
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { input_.transporterName = transportTrimmed(text); });
    layout->addWidget(transporterFields_);
    return road_;
}

// Builds the panel shared by rail, air and ship. The date sits on a flat button whose caption is
// derived from the record, so it must be set again whenever transDocDate changes, as pickDocDate
// does.
QWidget* GenerateEwbDialog::buildOtherModes() {
    otherModes_ = new QWidget(this);
    auto* layout = new QVBoxLayout(otherModes_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* docNo = TransportFields::addField(layout, otherModes_, QStringLiteral("Transport Doc No *"),
                                            QStringLiteral("transDocNo"));
    connect(docNo, &QLineEdit::textChanged, this, [this](const QString& text) { input_.transDocNo = transportTrimmed(text); });
    docDate_ = new QPushButton(otherModes_);
    docDate_->setObjectName(QStringLiteral("transDocDate"));
    docDate_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    docDate_->setFlat(true);
    docDate_->setText(QString::fromStdString(TransportChecks::docDateCaption(input_.transDocDate)));
    connect(docDate_, &QPushButton::clicked, this, &GenerateEwbDialog::pickDocDate);
    layout->addWidget(docDate_);
    return otherModes_;
}

// Both road sub-panels get their visibility whatever the mode, since they are children of road_
// and stay out of sight while it is hidden. With mode "2", the road panel goes and the document
// panel shows; back at "1", the earlier vehicle or transporter choice reappears. adjustSize then
// fits the window to the fields left.
void GenerateEwbDialog::showMode() {
    const bool road = input_.transMode == "1";
    road_->setVisible(road);
    vehicle_->setVisible(own_->isChecked());
    transporterFields_->setVisible(!own_->isChecked());
    otherModes_->setVisible(!road);
    adjustSize();
}

// Hands the picker today and the day 30 days back: on 31 March that is 1 March. A cancelled pick
// leaves the date and its caption as they were. A button sends none of the signals wired to
// recheck, so recheck is called by hand.
void GenerateEwbDialog::pickDocDate() {
    const QDate today = QDate::currentDate();
    const auto picked = DatePicker::pick(this, today, today.addDays(-30), today);
    if (!picked) return;
    input_.transDocDate = LocalTime::at(picked->year(), picked->month(), picked->day());
    docDate_->setText(QString::fromStdString(TransportChecks::docDateCaption(input_.transDocDate)));
    recheck();
}

// Compares the current verdict with the text on each label. If a label shows one fault and
// validation now reports another, the label is cleared and the new fault waits for the next
// confirm.
void GenerateEwbDialog::recheck() {
    const auto message = TransportChecks::validateEwbTransport(input_);
    // A refusal stays only while the entry still earns it; the next fault shows at the next try.
    for (QLabel* shown : {error_, vehicleError_}) {
        // isHidden asks whether the label itself was hidden, not whether it can be seen. A message
        // inside a panel that is out of sight is therefore still checked and cleared.
        if (shown->isHidden()) continue;
        if (!message || QString::fromStdString(*message) != shown->text()) {
            shown->clear();
            shown->hide();
        }
    }
}

void GenerateEwbDialog::confirm() {
    // Validation yields one message at a time, so several faults are told one after another over
    // repeated tries.
    if (const auto message = TransportChecks::validateEwbTransport(input_)) {
        // A vehicle number that is no number is told under the field while the field shows.
        const bool underVehicle = *message == TransportChecks::kInvalidVehicleNumber && own_->isChecked();
        QLabel* shown = underVehicle ? vehicleError_ : error_;
        shown->setText(QString::fromStdString(*message));
        shown->show();
        return;
    }
    accept();
}

}  // namespace qv
