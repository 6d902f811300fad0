#include "app/documents/EditorTextCell.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace qv {

EditorTextCell::EditorTextCell(QWidget* parent) : QLineEdit(parent) {}

bool EditorTextCell::showsZeroAmount() const {
    bool number = false;
    const double value = text().trimmed().toDouble(&number);
    return number && value == 0.0;
}

void EditorTextCell::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isReadOnly() || !(selectsWhole_ || showsZeroAmount())) return;
    if (event->reason() == Qt::MouseFocusReason) {
        selectOnPress_ = true;
    } else {
        selectAll();
    }
}

void EditorTextCell::focusOutEvent(QFocusEvent* event) {
    selectOnPress_ = false;
    QLineEdit::focusOutEvent(event);
}

void EditorTextCell::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (selectOnPress_) {
        selectOnPress_ = false;
        selectAll();
    }
}

}  // namespace qv
