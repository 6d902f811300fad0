#include "app/documents/PickBox.h"

#include "app/common/TypeAhead.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <utility>

namespace qv {

PickBox::PickBox(const QString& placeholder, QWidget* parent) : QPushButton(placeholder, parent), whole_(placeholder) {}

QString PickBox::takeTyped() { return std::exchange(typed_, QString()); }

void PickBox::setWholeText(const QString& text) {
    whole_ = text;
    fitText();
}

void PickBox::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // The width is the layout's, known only once the box is laid out and changed with the
    // window: a text fitted before then was cut short for a width the box never had.
    fitText();
}

void PickBox::fitText() {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    setText(fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(60, room)));
}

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
