/*
 * Passes each event on to Qt inside a try block and logs whatever a handler throws.
 */
#include "app/shell/GuardedApplication.h"

#include "app/common/FocusedWheelFilter.h"
#include "base/AppLogger.h"

namespace qv {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    FocusedWheelFilter::install(*this);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        AppLogger::e("Uncaught Zoned Error", "QuorvaneApp", e);
    } catch (...) {
        AppLogger::e("Uncaught Zoned Error", "QuorvaneApp", std::string_view("unknown exception"));
    }
    // After an exception the event counts as not handled, and the event loop goes on.
    return false;
}

}  // namespace qv
