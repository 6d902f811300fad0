/*
 * Reduces a key press to the text it types; Shift is let through, while spaces and control
 * characters give nothing.
 */
#include "app/common/TypeAhead.h"

#include <QKeyEvent>

namespace qv {

QString TypeAhead::typedText(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()) return {};
    return text;
}

}  // namespace qv
