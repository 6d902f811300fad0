#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace qv::test {

// The window manager's part in a desktop session: when a dialog or sheet over the main window
// closes, the main window is active again and its focus widget gets the keys. The offscreen
// platform leaves no window active, so keyboard tests hand activation back as a desktop would.
class DesktopActivation : public QObject {
public:
    explicit DesktopActivation(QWidget* main) : QObject(main), main_(main) {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Hide && dialog != nullptr && dialog->isWindow()) {
            QTimer::singleShot(0, main_, [main = main_] {
                if (main->isVisible() && QApplication::activeModalWidget() == nullptr) main->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* main_;
};

}  // namespace qv::test
