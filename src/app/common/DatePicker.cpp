/*
 * Runs a calendar in a local modal dialog and turns the outcome into an optional date. OK, a
 * double click and Enter on a day all accept the dialog, and the selection is read only after
 * that.
 */
#include "app/common/DatePicker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace qv {

std::optional<QDate> DatePicker::pick(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DatePicker"));
    dialog.setWindowTitle(QStringLiteral("Select Date"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setDateRange(first, last);
    // An invalid initial date falls back to today. Either one is held to the range set above: if
    // the range ends on 31 March and today is 10 May, the calendar opens on 31 March.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    calendar->setGridVisible(true);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click or Enter on a day picks it.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Lets the arrow keys move between days straight away.
    calendar->setFocus();
    // The calendar has a selected day from the start, so cancelling must return nothing rather
    // than that day.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

}  // namespace qv
