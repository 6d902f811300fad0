/*
 * Builds a two-calendar dialog on the stack, runs it modally and turns the outcome into an
 * optional pair of days. Both calendars feed one check that switches OK on or off, so an accepted
 * dialog cannot hold a reversed range. The widgets are children of the dialog and go away with it
 * when the call returns.
 */
#include "app/reports/DateRangePicker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace qv {

std::optional<std::pair<QDate, QDate>> DateRangePicker::pick(QWidget* parent,
                                                             const std::optional<std::pair<QDate, QDate>>& initial,
                                                             const QDate& first, const QDate& last) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DateRangePicker"));
    dialog.setWindowTitle(QStringLiteral("Select Range"));
    auto* grid = new QGridLayout(&dialog);
    QCalendarWidget* calendars[2];
    const QDate today = QDate::currentDate();
    // Without an initial range both calendars start on today, which already makes a valid one-day
    // range.
    const QDate start = initial ? initial->first : today;
    const QDate end = initial ? initial->second : today;
    const char* titles[2] = {"From", "To"};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(titles[i]), &dialog), 0, i);
        calendars[i] = new QCalendarWidget(&dialog);
        calendars[i]->setObjectName(i == 0 ? QStringLiteral("rangeStart") : QStringLiteral("rangeEnd"));
        calendars[i]->setDateRange(first, last);
        calendars[i]->setGridVisible(true);
        grid->addWidget(calendars[i], 1, i);
    }
    calendars[0]->setSelectedDate(start);
    calendars[1]->setSelectedDate(end);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    grid->addWidget(buttons, 2, 0, 1, 2);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Equal days pass, so 5 May to 5 May is a range of one day, while 6 May to 5 May greys out OK.
    auto refresh = [&] { ok->setEnabled(calendars[0]->selectedDate() <= calendars[1]->selectedDate()); };
    for (QCalendarWidget* calendar : calendars) QObject::connect(calendar, &QCalendarWidget::selectionChanged, &dialog, refresh);
    // No selection signal has reached the check yet, so it runs once by hand to give OK its first
    // state.
    refresh();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    calendars[0]->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::pair(calendars[0]->selectedDate(), calendars[1]->selectedDate());
}

}  // namespace qv
