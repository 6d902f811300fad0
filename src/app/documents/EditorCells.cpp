/*
 * Makes the input widgets of the editors and moves values in and out of them. Outside the widgets
 * dates are milliseconds and amounts are whole paise; they become QDate or text only here. setText
 * and setDate compare before they write, so an editor can push its whole state into its fields
 * again without disturbing the unchanged ones. The date format and the currency come from
 * ConfigService at the call, so a date box keeps the format it was made with.
 */
#include "app/documents/EditorCells.h"

#include "app/common/FieldMessage.h"
#include "app/documents/EditorTextCell.h"
#include "app/documents/PickBox.h"

#include "services/settings/ConfigService.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

QLineEdit* EditorCells::textCell(QWidget* parent) {
    auto* edit = new EditorTextCell(parent);
    // The QLineEdit selectors match EditorTextCell too, as type selectors cover subclasses. The
    // focus rule changes only the border, so a focused read-only cell keeps its grey background.
    edit->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid #d0d0d0; border-radius: 4px; padding: 5px 8px; background: palette(base); }"
        " QLineEdit:read-only { background: palette(alternate-base); color: palette(text); }"
        " QLineEdit:disabled { background: palette(alternate-base); color: #8a8a8a; }"
        " QLineEdit:focus { border: 2px solid #1976D2; }"));
    return edit;
}

PickBox* EditorCells::pickBox(const QString& placeholder, QWidget* parent) {
    auto* box = new PickBox(placeholder, parent);
    box->setCursor(Qt::PointingHandCursor);
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter in another
    // field could then press this box.
    box->setAutoDefault(false);
    box->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; border: 1px solid #d0d0d0; border-radius: 4px; padding: 6px 8px;"
        " background: palette(base); color: #757575; }"
        " QPushButton[picked=\"true\"] { color: palette(text); font-weight: 600; }"
        " QPushButton:focus { border: 2px solid #1976D2; }"
        " QPushButton:disabled { background: palette(alternate-base); }"));
    return box;
}

void EditorCells::setPickText(PickBox* box, const QString& text, const QString& placeholder) {
    const bool picked = !text.isEmpty();
    const QString shown = picked ? text : placeholder;
    box->setWholeText(shown);
    box->setToolTip(shown);
    // Qt does not look at property selectors again when a property changes, so the sheet is set
    // anew, but only when the box turns from empty to picked or back. An unset property reads as
    // false, which matches a new box in grey.
    if (box->property("picked").toBool() != picked) {
        box->setProperty("picked", picked);
        box->setStyleSheet(box->styleSheet());  // repolish for the property
    }
}

void EditorCells::setText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    // This emits textChanged but not textEdited, so a value filled in by code is not reported as
    // typing by cells that listen to textEdited.
    edit->setText(text);
    // A filled-in value too long for a narrow cell shows from its start ("Maharashtra", not its
    // last letters with the first one cut); a cell being typed in keeps its cursor.
    if (!edit->hasFocus()) edit->setCursorPosition(0);
}

QLabel* EditorCells::errorText(QWidget* parent) {
    auto* label = new FieldMessage(parent);
    label->setStyleSheet(QStringLiteral("color: #E53935; font-size: 11pt;"));
    return label;
}

QDateEdit* EditorCells::dateBox(QWidget* parent) {
    auto* box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    // The box clamps to its range: a date in 1999 given to setDate shows as 1 January 2000, and
    // dateOf then returns that day.
    box->setMinimumDate(QDate(2000, 1, 1));
    box->setMaximumDate(QDate(2100, 1, 1));
    box->setDisplayFormat(QString::fromStdString(ConfigService::instance().formatter()));
    box->setMinimumWidth(130);
    return box;
}

// Only the local day is compared, so a new time on the same day emits no dateChanged.
void EditorCells::setDate(QDateEdit* box, std::int64_t ms) {
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
    if (box->date() != date) box->setDate(date);
}

// The box holds a day only, so the time of day comes from keepTimeOfMs: 5 March in the box and a
// kept moment of 1 March 14:30 give 5 March 14:30, local time.
std::int64_t EditorCells::dateOf(const QDateEdit* box, std::int64_t keepTimeOfMs) {
    const QTime time = QDateTime::fromMSecsSinceEpoch(keepTimeOfMs).time();
    return QDateTime(box->date(), time).toMSecsSinceEpoch();
}

QWidget* EditorCells::alignedRow(const QString& label, std::int64_t paise, bool bold, double points, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    auto* name = new QLabel(label, row);
    auto* amount = new QLabel(money(paise), row);
    // Callers can find the row by its label text and the figure inside it by this name.
    amount->setObjectName(QStringLiteral("amount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setMinimumWidth(120);
    for (QLabel* text : {name, amount}) {
        QFont font = text->font();
        font.setBold(bold);
        // A font size must be above 0, so 0 stands for the size the label already has.
        if (points > 0) font.setPointSizeF(points);
        text->setFont(font);
    }
    layout->addWidget(name, 1);
    layout->addWidget(amount);
    row->setObjectName(label);
    return row;
}

QString EditorCells::money(std::int64_t paise) {
    return QString::fromStdString(ConfigService::instance().addCurrency(paise));
}

}  // namespace qv
