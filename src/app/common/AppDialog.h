#pragma once

#include <QString>

class QWidget;

namespace qv {

// The alerts every screen uses. Each is modal over the window and returns once the user has
// closed it ("OK", Esc or the window's close button).
class AppDialog {
public:
    static void showMessage(QWidget* parent, const QString& message, const QString& title,
                            bool isError = false);
    static void showError(QWidget* parent, const QString& message);
    // The manual update check found nothing newer.
    static void showSuccess(QWidget* parent);
};

}  // namespace qv
