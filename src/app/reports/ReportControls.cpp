/*
 * Builds the one set of inputs a report asks for, keeps what the user chose as days and a party
 * index, and writes it into ReportInputs when fill() is called. Changes of period or date emit
 * loadWanted, a change of party emits partyChanged, and a choice that cannot be used emits refused
 * with a message. Dates are checked against the selected report year, which is read afresh for
 * each pick. Widgets of the other control kinds stay null, and the methods test for that.
 */
#include "app/reports/ReportControls.h"

#include "app/common/DatePicker.h"
#include "app/reports/PartyCompleter.h"
#include "base/Clock.h"
#include "services/reports/ReportCells.h"
#include "services/reports/ReportPeriod.h"
#include "services/reports/ReportYear.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace qv {

namespace {

// Days and milliseconds convert in local time, with a day standing for its midnight.
QDate pickedDay(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }
std::int64_t pickedMs(const QDate& date) { return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch(); }

QString shownDate(const QDate& date) {
    return QString::fromStdString(ReportCells::date(pickedMs(date), ReportCells::datePattern()));
}

// Moves a day to the nearer end when it lies outside the range: with a year of 1 April 2025 to 31
// March 2026, 15 August 2024 becomes 1 April 2025. The first day must not lie after the last.
QDate clamped(const QDate& day, const QDate& first, const QDate& last) {
    return day < first ? first : (day > last ? last : day);
}

}  // namespace

ReportControls::ReportControls(const ReportDefinition& spec, const Company& company, QWidget* parent)
    : QWidget(parent), spec_(spec), company_(company) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    switch (spec_.control) {
    case ReportDefinition::Control::Period: buildPeriod(); break;
    case ReportDefinition::Control::AsOn: buildAsOn(); break;
    case ReportDefinition::Control::Party: buildParty(); break;
    case ReportDefinition::Control::None: break;
    }
}

void ReportControls::buildPeriod() {
    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("reportPeriod"));
    period_->addItems({ReportPeriod::kToday, ReportPeriod::kThisMonth, ReportPeriod::kThisYear, ReportPeriod::kCustom});
    // Set before the signal is connected, so building the controls does not ask for a load.
    period_->setCurrentText(ReportPeriod::kThisMonth);
    period_->setMinimumWidth(170);
    fromButton_ = new QPushButton(QStringLiteral("From"), this);
    toButton_ = new QPushButton(QStringLiteral("To"), this);
    // The day buttons show only for the custom range; showDates() switches them.
    for (QPushButton* button : {fromButton_, toButton_}) button->setVisible(false);
    row_->addWidget(new QLabel(QStringLiteral("Period"), this));
    row_->addWidget(period_);
    row_->addWidget(fromButton_);
    row_->addWidget(toButton_);
    connect(period_, &QComboBox::currentTextChanged, this, &ReportControls::loadWanted);
    connect(fromButton_, &QPushButton::clicked, this, [this] { pickDay(true); });
    connect(toButton_, &QPushButton::clicked, this, [this] { pickDay(false); });
}

void ReportControls::buildAsOn() {
    asOn_ = new QPushButton(QStringLiteral("As on: "), this);
    asOn_->setObjectName(QStringLiteral("asOnButton"));
    asOn_->setMinimumWidth(180);
    row_->addWidget(asOn_);
    connect(asOn_, &QPushButton::clicked, this, &ReportControls::pickAsOn);
    if (spec_.generateButton) addGenerate();
}

void ReportControls::buildParty() {
    party_ = new QLineEdit(this);
    party_->setObjectName(QStringLiteral("partySearch"));
    party_->setMaxLength(50);
    // Room for a name; the field grows into what the header leaves, and gives it back on a small screen.
    party_->setMinimumWidth(180);
    party_->setPlaceholderText(QString::fromStdString("Search " + spec_.partyType + " By Name/Mobile..."));
    completer_ = new PartyCompleter(party_);
    party_->setCompleter(completer_);
    row_->addWidget(new QLabel(QString::fromStdString(spec_.partyType), this));
    row_->addWidget(party_, 1);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        // The row refers to parties_, because setParties() gives the completer that same filtered
        // list. An index that maps to no row clears the choice.
        const int row = completer_->partyRow(index);
        choose(row >= 0 ? std::optional<std::size_t>(std::size_t(row)) : std::nullopt);
    });
    // Typing another name drops the party chosen before.
    connect(party_, &QLineEdit::textEdited, this, [this] { choose(std::nullopt); });
    addGenerate();
}

void ReportControls::addGenerate() {
    auto* generate = new QPushButton(QStringLiteral("Generate"), this);
    generate->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    generate->setStyleSheet(QStringLiteral("QPushButton { background: #546e7a; color: white; padding: 4px 12px; }"));
    connect(generate, &QPushButton::clicked, this, &ReportControls::loadWanted);
    row_->addWidget(generate);
}

void ReportControls::setParties(const std::vector<Party>& parties) {
    parties_.clear();
    for (const Party& party : parties) {
        // Parties without an account id are left out, so fill() can read the id of a chosen one
        // without a check.
        if (party.accountId && !party.accountId->empty()) parties_.push_back(party);
    }
    completer_->setParties(parties_);
}

void ReportControls::choose(std::optional<std::size_t> index) {
    // An index past the list counts as no choice, and an unchanged choice ends the call without a
    // signal.
    if (index && *index >= parties_.size()) index.reset();
    if (chosen_ == index) return;
    chosen_ = index;
    // Setting the text from code does not fire textEdited, so this does not undo the choice just
    // made.
    if (chosen_) party_->setText(QString::fromStdString(parties_[*chosen_].partyName));
    emit partyChanged();
}

bool ReportControls::choosePartyByName(const QString& name) {
    // The name must match exactly, letter case included; of several parties with the same name the
    // first is taken.
    for (std::size_t i = 0; i < parties_.size(); ++i) {
        if (QString::fromStdString(parties_[i].partyName) == name) {
            choose(i);
            return true;
        }
    }
    return false;
}

// Gives the first and last day of the selected year. A failure to read it is reported through
// refused and returned as nothing, on which the callers stop.
std::optional<std::pair<QDate, QDate>> ReportControls::yearDays() {
    try {
        const ReportYear year = ReportYear::selected(Clock::now());
        return std::pair(pickedDay(year.start), pickedDay(year.end));
    } catch (const std::exception& error) {
        emit refused(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

void ReportControls::pickDay(bool from) {
    const auto year = yearDays();
    if (!year) return;
    const std::optional<QDate>& current = from ? from_ : to_;
    // Opens on the day already chosen, else on the matching end of the year. It is clamped because
    // the chosen day may stem from another year.
    const QDate initial = clamped(current.value_or(from ? year->first : year->second), year->first, year->second);
    if (const std::optional<QDate> day = DatePicker::pick(this, initial, year->first, year->second)) {
        setCustomDay(from, *day);
    }
}

// Takes one end of a custom range and asks for a load when the range is usable. It returns false
// without a period box, for a day outside the year and for a reversed range.
bool ReportControls::setCustomDay(bool from, const QDate& date) {
    if (!period_) return false;
    const auto year = yearDays();
    if (!year || date < year->first || date > year->second) return false;
    (from ? from_ : to_) = date;
    showDates();
    // The day is already stored and shown when the order is refused, so both ends can be moved in
    // turn: from 10-20 May to 1-5 June, the start of 1 June is refused but kept, and the end of 5
    // June then loads.
    if (from_ && to_ && *from_ > *to_) {
        emit refused(QStringLiteral("Start date cannot be after end date"));
        return false;
    }
    // Switching to the custom period would emit loadWanted through the box, but only if the text
    // changed. Blocking it and emitting below gives exactly one load in both cases.
    const QSignalBlocker block(period_);
    period_->setCurrentText(ReportPeriod::kCustom);
    emit loadWanted();
    return true;
}

void ReportControls::pickAsOn() {
    const auto year = yearDays();
    if (!year) return;
    const QDate initial = clamped(asOnDay_.value_or(QDate::currentDate()), year->first, year->second);
    if (const std::optional<QDate> day = DatePicker::pick(this, initial, year->first, year->second)) setAsOn(*day);
}

bool ReportControls::setAsOn(const QDate& date) {
    const auto year = yearDays();
    // Also refuses when the report has no as-on button; the day chosen before then stays.
    if (!asOn_ || !year || date < year->first || date > year->second) return false;
    asOnDay_ = date;
    showDates();
    emit loadWanted();
    return true;
}

void ReportControls::setPeriod(const QString& choice) {
    // A real change emits loadWanted through the box's signal; choosing the period already shown
    // does nothing.
    if (period_) period_->setCurrentText(choice);
}

void ReportControls::showDates() {
    if (fromButton_) {
        const bool custom = period_->currentText() == QLatin1String(ReportPeriod::kCustom);
        fromButton_->setText(from_ ? shownDate(*from_) : QStringLiteral("From"));
        toButton_->setText(to_ ? shownDate(*to_) : QStringLiteral("To"));
        fromButton_->setVisible(custom);
        toButton_->setVisible(custom);
    }
    // Until a day is known, the button keeps its bare "As on: " text.
    if (asOn_ && asOnDay_) asOn_->setText(QStringLiteral("As on: ") + shownDate(*asOnDay_));
}

// Writes the choices into inputs and brings the controls in line with the given year. On false the
// inputs are only partly filled, since the dates go in before the party is checked.
bool ReportControls::fill(ReportInputs& inputs, std::int64_t yearStart, std::int64_t yearEnd) {
    const std::int64_t now = Clock::now();
    inputs.asOn = now;
    if (period_) {
        const std::string choice = period_->currentText().toStdString();
        const bool custom = choice == ReportPeriod::kCustom;
        auto picked = [custom](const std::optional<QDate>& day) {
            // The stored days count only for the custom range. For the other periods they merely
            // repeat the last load and must not steer the result.
            return custom && day ? std::optional(pickedMs(*day)) : std::nullopt;
        };
        // This reads from_ and to_, so it must come before they are overwritten below.
        const ReportPeriod period = ReportPeriod::of(choice, now, yearStart, yearEnd, picked(from_), picked(to_));
        inputs.from = period.from;
        inputs.to = period.to;
        inputs.periodName = choice;
        // "Custom Range" starts from the dates of the period shown before it.
        from_ = pickedDay(period.from);
        to_ = pickedDay(period.to);
    }
    if (asOn_) {
        // A year chosen since the last load moves the date into it.
        asOnDay_ = clamped(asOnDay_.value_or(QDate::currentDate()), pickedDay(yearStart), pickedDay(yearEnd));
        // A report with this button gets the midnight of the chosen day in place of the current
        // time set at the top.
        inputs.asOn = pickedMs(*asOnDay_);
    }
    // Comes before the party check, so the buttons show the right dates even when the load is
    // refused.
    showDates();
    if (party_) {
        if (!chosen_) {
            emit refused(QStringLiteral("Please select an account"));
            return false;
        }
        const Party& party = parties_[*chosen_];
        inputs.partyName = party.partyName;
        inputs.partyAccountId = *party.accountId;
        inputs.partyMobile = party.mobile;
        inputs.partyGstin = party.gstin.value_or("");
    }
    return true;
}

}  // namespace qv
