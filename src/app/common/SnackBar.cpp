/*
 * Places a message label as a direct child of a window and removes it after a delay. The label's
 * object name is the only record of the message on show: show() looks it up to replace an older
 * one and current() to read its text. An event filter on the window keeps the strip in position
 * when the window is resized.
 */
#include "app/common/SnackBar.h"

#include "app/common/AppColors.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qv {

namespace {
constexpr const char* kSnackBarName = "snackBar";
}

SnackBar::SnackBar(QWidget* window, const QString& text, const QColor& colour) : QLabel(text, window) {
    setObjectName(QString::fromLatin1(kSnackBarName));
    setWordWrap(true);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Clicks go through the strip to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: white; padding: 12px 18px;"
                                 " border-radius: 4px; }")
                      .arg(colour.name()));
    window->installEventFilter(this);
    place();
}

void SnackBar::show(QWidget* anyWidgetInWindow, const QString& text, const QColor& colour, int ms) {
    if (anyWidgetInWindow == nullptr) return;
    QWidget* window = anyWidgetInWindow->window();
    if (auto* old = window->findChild<SnackBar*>(QString::fromLatin1(kSnackBarName),
                                                  Qt::FindDirectChildrenOnly)) {
        // The old label remains a child until the event loop deletes it. Without its name, later
        // lookups cannot find it in place of the new one.
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(window, text, colour);
    // Qualified because the static show() of this class hides the inherited one.
    bar->QLabel::show();
    bar->raise();
    // With the bar as context, the timer is dropped if the bar is deleted first.
    QTimer::singleShot(ms, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
}

QString SnackBar::current(QWidget* anyWidgetInWindow) {
    if (anyWidgetInWindow == nullptr) return {};
    auto* bar = anyWidgetInWindow->window()->findChild<SnackBar*>(QString::fromLatin1(kSnackBarName),
                                                                  Qt::FindDirectChildrenOnly);
    return bar != nullptr && bar->isVisible() ? bar->text() : QString();
}

QColor SnackBar::success() { return AppColors::green(); }
QColor SnackBar::failure() { return AppColors::redAccent(); }
QColor SnackBar::timeout() { return QColor(0xef, 0x6c, 0x00); }

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

void SnackBar::place() {
    const QWidget* window = parentWidget();
    const int width = qMin(window->width() - 40, 640);
    // The width is fixed before adjustSize() because the wrapped text's height depends on it. A
    // window 1000 wide gives 640 and a left edge at 180; one 140 wide gives 120 instead of 100.
    setFixedWidth(qMax(width, 120));
    adjustSize();
    move((window->width() - this->width()) / 2, window->height() - height() - 24);
}

}  // namespace qv
