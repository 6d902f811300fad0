/*
 * Wraps the confirm dialog in a callable that gives its answer directly, whichever thread calls
 * it.
 */
#include "app/documents/UiConfirm.h"

#include "app/common/Common.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace qv {

ConfirmQuestion UiConfirm::over(QWidget* parent) {
    QPointer<QWidget> guard(parent);
    return [guard](const std::string& title, const std::string& message) {
        bool yes = false;
        const auto ask = [&] {
            if (guard) yes = Common::showConfirmDialog(guard, QString::fromStdString(title), QString::fromStdString(message));
        };
        // A blocking queued call to the caller's own thread would deadlock, so the UI thread asks
        // directly. Elsewhere the caller is held until `ask` returns, which keeps its references
        // to locals valid.
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ask();
        } else {
            QMetaObject::invokeMethod(QCoreApplication::instance(), ask, Qt::BlockingQueuedConnection);
        }
        return yes;
    };
}

}  // namespace qv
