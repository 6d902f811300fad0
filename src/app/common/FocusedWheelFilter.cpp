#include "app/common/FocusedWheelFilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

namespace qv {

void FocusedWheelFilter::install(QCoreApplication& app) {
    if (app.findChild<FocusedWheelFilter*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) return;
    app.installEventFilter(new FocusedWheelFilter(&app));
}

bool FocusedWheelFilter::turnsByWheel(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) != nullptr || qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

bool FocusedWheelFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel) return false;
    if (!turnsByWheel(watched)) return false;
    auto* box = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // Such boxes take the focus from a wheel by default, which would let the wheel turn them
        // on its next step; a click or Tab still gives it.
        if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (box->hasFocus()) return false;
    // Ignored and not delivered: the application hands the wheel on to the box's parents, up to
    // the scroll area that takes it.
    event->ignore();
    return true;
}

}  // namespace qv
