#include "app/common/FieldMessage.h"

#include "app/common/AppColors.h"

#include <QFontMetrics>

#include <algorithm>

namespace qv {

FieldMessage::FieldMessage(QWidget* parent) : QLabel(parent) {
    setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::warningText().name()));
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

QSize FieldMessage::sizeHint() const { return oneLineAtLeast(QLabel::sizeHint()); }

QSize FieldMessage::minimumSizeHint() const { return oneLineAtLeast(QLabel::minimumSizeHint()); }

QSize FieldMessage::oneLineAtLeast(QSize size) const {
    const QMargins margins = contentsMargins();
    return {size.width(), std::max(size.height(), fontMetrics().height() + margins.top() + margins.bottom())};
}

}  // namespace qv
