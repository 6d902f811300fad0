/*
 * Selecting takes two steps because the base class's press handler places the cursor and drops any
 * selection: gaining the focus arms selectOnPress_, and the first press selects after the base
 * class has run, unless a key or losing the focus disarmed it before.
 */
#include "app/documents/EditorTextCell.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qv {

EditorTextCell::EditorTextCell(QWidget* parent) : QLineEdit(parent) {}

bool EditorTextCell::showsZeroAmount() const {
    bool number = false;
    // Empty text does not parse as a number, so it is not a zero amount.
    const double value = text().trimmed().toDouble(&number);
    return number && value == 0.0;
}

void EditorTextCell::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isReadOnly() || !(selectsWhole_ || showsZeroAmount())) return;
    selectOnPress_ = true;
    if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void EditorTextCell::focusOutEvent(QFocusEvent* event) {
    selectOnPress_ = false;
    QLineEdit::focusOutEvent(event);
}

void EditorTextCell::keyPressEvent(QKeyEvent* event) {
    selectOnPress_ = false;
    QLineEdit::keyPressEvent(event);
}

void EditorTextCell::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (selectOnPress_) {
        selectOnPress_ = false;
        selectAll();
    }
}

}  // namespace qv
