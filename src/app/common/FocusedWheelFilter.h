#pragma once

#include <QObject>

class QCoreApplication;

namespace qv {

// Drop-downs, number boxes and date boxes turn with the mouse wheel only while they have the
// focus: a wheel passing over one while a form scrolls goes on to the form, so scrolling a bill
// never changes its payment mode. Installed once on the application, so every such box of every
// screen behaves alike, the boxes made later included.
class FocusedWheelFilter : public QObject {
    Q_OBJECT
public:
    // Puts the one filter on `app`; a second call leaves the first in place.
    static void install(QCoreApplication& app);

    // A box whose value a wheel turns.
    static bool turnsByWheel(const QObject* object);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusedWheelFilter(QObject* parent) : QObject(parent) {}
};

}  // namespace qv
