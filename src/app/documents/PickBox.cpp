#include "app/documents/PickBox.h"

#include "app/common/TypeAhead.h"

#include <QKeyEvent>

#include <utility>

namespace qv {

PickBox::PickBox(const QString& placeholder, QWidget* parent) : QPushButton(placeholder, parent) {}

QString PickBox::takeTyped() { return std::exchange(typed_, QString()); }

void PickBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = TypeAhead::typedText(event);
    if (!isEnabled() || (!enter && typed.isEmpty())) {
        QPushButton::keyPressEvent(event);
        return;
    }
    typed_ = typed;
    event->accept();
    click();
}

}  // namespace qv
