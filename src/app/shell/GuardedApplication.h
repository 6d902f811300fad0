#pragma once

#include <QApplication>

namespace qv {

// The application object with a last-resort guard: an exception that escapes an event handler is
// logged instead of ending the program. Its boxes turn with the wheel only when focused.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qv
