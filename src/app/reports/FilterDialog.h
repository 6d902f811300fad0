#pragma once

#include "base/Json.h"
#include "services/reports/FilterState.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace qv {

// "Filters": the statuses and payment types to keep (where the report offers them), then the
// conditions on a report's fields, one row each (field, operator, value, delete), and "Add
// Condition". Dates are picked from calendars of the years 2000 to 2100; a range picked by day
// runs to the end of its last day. Apply hands back the choices and conditions as a FilterState
// for the filter engine; the dialog opens again with the state it returned.
class FilterDialog : public QDialog {
    Q_OBJECT
public:
    using Options = std::optional<std::vector<std::string>>;

    FilterDialog(std::vector<Json> fields, const FilterState& state, Options statusOptions = {},
                 Options paymentOptions = {}, QWidget* parent = nullptr);

    FilterState result() const;

    // Sets the value of condition `row` as its input would (tests): a text, two bounds or a
    // {"start", "end"} range of days.
    void setValue(int row, const Json& value);
    int conditionCount() const { return int(rows_.size()); }

private:
    struct Row;
    QPushButton* addChoice(const QString& button, const QString& title, const std::vector<std::string>& options,
                           std::vector<std::string>& chosen);
    void addRow(const AdvancedFilter& filter);
    void fieldChosen(Row& row);
    void buildValueInput(Row& row);
    void pickDay(Row& row);
    void pickRange(Row& row);
    std::string typeOf(const std::string& field) const;

    std::vector<Json> fields_;
    Options statusOptions_;
    Options paymentOptions_;
    std::vector<std::string> status_;
    std::vector<std::string> payment_;
    std::vector<std::shared_ptr<Row>> rows_;
    QVBoxLayout* rowsLayout_ = nullptr;
};

}  // namespace qv
