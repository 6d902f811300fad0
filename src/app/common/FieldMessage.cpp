#include "app/common/FieldMessage.h"

#include "app/common/AppColors.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace qv {

FieldMessage::FieldMessage(QWidget* parent) : QLabel(parent) {
    takeWarningColour();
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

bool FieldMessage::event(QEvent* event) {
    // The red that reads on a light window is too dark on a dark one: a message already on
    // screen changes with the theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        takeWarningColour();
    }
    return QLabel::event(event);
}

void FieldMessage::takeWarningColour() {
    // Setting the style sheet changes the palette again: only a new colour is set.
    const QColor colour = AppColors::warningText();
    if (colour == colour_) return;
    colour_ = colour;
    setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

QSize FieldMessage::sizeHint() const { return oneLineAtLeast(QLabel::sizeHint()); }

QSize FieldMessage::minimumSizeHint() const { return oneLineAtLeast(QLabel::minimumSizeHint()); }

int FieldMessage::heightForWidth(int width) const { return std::max(QLabel::heightForWidth(width), oneLineHeight()); }

QSize FieldMessage::oneLineAtLeast(QSize size) const { return {size.width(), std::max(size.height(), oneLineHeight())}; }

int FieldMessage::oneLineHeight() const {
    const QMargins margins = contentsMargins();
    return fontMetrics().height() + margins.top() + margins.bottom();
}

}  // namespace qv
