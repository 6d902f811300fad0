#pragma once

#include <QDate>

#include <optional>
#include <utility>

class QWidget;

namespace qv {

// The modal picker of a range of days: a first and a last day side by side, both limited to
// [first, last]; "OK" takes them only while the first does not lie after the last. Nothing when
// the user cancels it.
class DateRangePicker {
public:
    static std::optional<std::pair<QDate, QDate>> pick(QWidget* parent, const std::optional<std::pair<QDate, QDate>>& initial,
                                                       const QDate& first, const QDate& last);
};

}  // namespace qv
