#pragma once

#include "domain/Company.h"
#include "domain/Party.h"
#include "services/reports/ReportDefinition.h"

#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace qv {

class PartyCompleter;

// What a report is asked for, chosen in its header: a period ("Period" with From and To for a
// custom range), an as-on date, or a party found by name or mobile. Every date is picked from
// the days of the selected financial year. Asks for a load when the choice changes (and on
// "Generate" where the report has one).
class ReportControls : public QWidget {
    Q_OBJECT
public:
    ReportControls(const ReportDefinition& spec, const Company& company, QWidget* parent = nullptr);

    // Completes `inputs` (whose year is read) with the chosen period, date or party; nothing when
    // the ledger has no party chosen.
    bool fill(ReportInputs& inputs, std::int64_t yearStart, std::int64_t yearEnd);

    void setPeriod(const QString& choice);
    // The as-on date as the picker gives it; a day outside the year is refused (the date stays).
    bool setAsOn(const QDate& date);
    // A day picked on the From or To button of a custom range; From after To is refused.
    bool setCustomDay(bool from, const QDate& date);
    bool choosePartyByName(const QString& name);
    void setParties(const std::vector<Party>& parties);

    QLineEdit* partyField() const { return party_; }
    QPushButton* asOnButton() const { return asOn_; }

signals:
    void loadWanted();
    // Another party (or none) was chosen; what was shown belongs to the one before.
    void partyChanged();
    // A choice could not be taken (a message for the user).
    void refused(const QString& message);

private:
    void buildPeriod();
    void buildAsOn();
    void buildParty();
    void addGenerate();
    void pickDay(bool from);
    void choose(std::optional<std::size_t> index);
    void pickAsOn();
    void showDates();
    // The selected year's first and last days; nothing (and a message) when none can be read.
    std::optional<std::pair<QDate, QDate>> yearDays();

    const ReportDefinition& spec_;
    Company company_;
    std::vector<Party> parties_;
    std::optional<QDate> from_;
    std::optional<QDate> to_;
    std::optional<QDate> asOnDay_;

    QHBoxLayout* row_ = nullptr;
    QComboBox* period_ = nullptr;
    QPushButton* fromButton_ = nullptr;
    QPushButton* toButton_ = nullptr;
    QPushButton* asOn_ = nullptr;
    QLineEdit* party_ = nullptr;
    std::optional<std::size_t> chosen_;  // index into parties_
    PartyCompleter* completer_ = nullptr;
};

}  // namespace qv
