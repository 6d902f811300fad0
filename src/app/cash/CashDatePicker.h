#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;

namespace qv {

// A modal calendar limited to a range of days; Esc or closing it chooses nothing.
class CashDatePicker : public QDialog {
    Q_OBJECT
public:
    CashDatePicker(const QString& title, const QDate& current, const QDate& first, const QDate& last,
                   QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return calendar_; }

    static std::optional<QDate> pick(QWidget* parent, const QString& title, const QDate& current, const QDate& first,
                                     const QDate& last);

private:
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace qv
