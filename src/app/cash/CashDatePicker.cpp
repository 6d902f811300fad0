/*
 * Lets the user choose one day within fixed bounds. pick() runs the dialog on the stack, blocks
 * until it closes, and reads the calendar only after it was accepted.
 */
#include "app/cash/CashDatePicker.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace qv {

CashDatePicker::CashDatePicker(const QString& title, const QDate& current, const QDate& first, const QDate& last,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CashDatePicker"));
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    calendar_ = new QCalendarWidget(this);
    // The range is set before the selection, so a current day outside it moves to the nearest
    // bound: with 1 to 31 May allowed, 3 June becomes 31 May.
    calendar_->setDateRange(first, last);
    calendar_->setSelectedDate(current);
    calendar_->setGridVisible(true);
    layout->addWidget(calendar_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter or a double click on a day chooses it.
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    layout->addWidget(buttons);
    calendar_->setFocus();
}

std::optional<QDate> CashDatePicker::pick(QWidget* parent, const QString& title, const QDate& current,
                                          const QDate& first, const QDate& last) {
    CashDatePicker picker(title, current, first, last, parent);
    // Cancel gives nullopt, so callers can tell it from accepting the day that was already
    // selected.
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.calendar()->selectedDate();
}

}  // namespace qv
