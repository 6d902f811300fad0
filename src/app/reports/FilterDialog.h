#pragma once

#include "base/Json.h"
#include "services/reports/FilterState.h"

#include <QDialog>

#include <vector>

class QVBoxLayout;

namespace qv {

// "Filters": the conditions on a report's fields, one row each (field, operator, value, delete),
// and "Add Condition". Apply hands back the conditions as a FilterState for the filter engine;
// it opens again with the state it returned. A day typed for a date range runs to the end of its
// last day.
class FilterDialog : public QDialog {
    Q_OBJECT
public:
    FilterDialog(std::vector<Json> fields, const FilterState& state, QWidget* parent = nullptr);

    FilterState result() const;

private:
    struct Row;
    void addRow(const AdvancedFilter& filter);
    void refreshOperators(Row& row);

    std::vector<Json> fields_;
    FilterState base_;
    std::vector<std::shared_ptr<Row>> rows_;
    QVBoxLayout* rowsLayout_ = nullptr;
};

}  // namespace qv
