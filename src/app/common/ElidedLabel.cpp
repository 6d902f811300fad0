#include "app/common/ElidedLabel.h"

#include <QEvent>

#include <algorithm>

namespace qv {

namespace {

// The least width: an ellipsis after a few letters still says what the label is.
constexpr int kLeastWidth = 40;

}  // namespace

ElidedLabel::ElidedLabel(QString text, QWidget* parent) : QLabel(parent), full_(std::move(text)) {
    setToolTip(full_);
    setText(full_);
}

int ElidedLabel::frameWidth() const {
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

QSize ElidedLabel::sizeHint() const {
    // Measured on the whole text: the text shown may be cut, and a hint that followed it would
    // never give the width back.
    QSize size = QLabel::sizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(full_) + frameWidth());
    return size;
}

QSize ElidedLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(std::min(kLeastWidth, sizeHint().width()));
    return size;
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width() - frameWidth()));
    if (shown != text()) setText(shown);
}

}  // namespace qv
