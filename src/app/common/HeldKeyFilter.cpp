/*
 * Swallows the automatic repeats of Return, Enter and Space on the objects it is installed on.
 */
#include "app/common/HeldKeyFilter.h"

#include <QKeyEvent>

namespace qv {

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!key->isAutoRepeat()) return false;
    // True stops the event here; repeats of other keys still arrive.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
}

}  // namespace qv
