#pragma once

#include <QDate>

#include <optional>

class QWidget;

namespace qv {

// The modal date picker of the forms: a calendar limited to [first, last] that starts at
// `initial`; nothing when the user cancels it (Esc or "Cancel").
class DatePicker {
public:
    static std::optional<QDate> pick(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last);
};

}  // namespace qv
