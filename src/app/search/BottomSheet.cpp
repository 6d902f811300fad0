/*
 * Opens a dialog along the bottom edge of its parent's window and blocks the caller in a local
 * event loop until it closes. For that time an application-wide filter sees events before their
 * receivers do: keys meant for the window below are copied to the sheet, and its clicks, wheel and
 * shortcuts are dropped. setContent() comes before run(), as the height is taken from the content.
 */
#include "app/search/BottomSheet.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

BottomSheet::BottomSheet(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("BottomSheet"));
    setStyleSheet(QStringLiteral("QDialog#BottomSheet { border-top: 1px solid #9e9e9e; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void BottomSheet::setContent(QWidget* content) {
    content->setParent(this);
    layout()->addWidget(content);
    content->setFocus();
}

int BottomSheet::run() {
    held_ = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    qApp->installEventFilter(this);
    // Clears the result of an earlier run, so a reused sheet starts as rejected.
    setResult(QDialog::Rejected);
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    qApp->removeEventFilter(this);
    held_ = nullptr;
    return result();
}

void BottomSheet::showEvent(QShowEvent* event) {
    placeAtFootOfWindow();
    QDialog::showEvent(event);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    // The sheet's own focus receives this one, so isUnderSheet() would not match it; the flag has
    // to be tested first.
    if (passingOn_ && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!isVisible() || !isUnderSheet(watched)) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            passOn(*static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::ShortcutOverride:
            // Taken as a key, so none of the held window's shortcuts runs; the key then comes as a
            // key press and is passed on.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            raise();
            activateWindow();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

bool BottomSheet::isUnderSheet(QObject* watched) const {
    if (held_ == nullptr) return false;
    // Input reaches the native window object before Qt hands it to a widget, so both forms are
    // matched.
    if (watched == held_->windowHandle()) return true;
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == held_;
}

void BottomSheet::passOn(const QKeyEvent& key) {
    QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
    // Resent as a copy with the native codes, text and repeat state, while the filter drops the
    // original.
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    passingOn_ = true;
    QCoreApplication::sendEvent(target, &copy);
    passingOn_ = false;
}

void BottomSheet::placeAtFootOfWindow() {
    adjustSize();
    const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect area = window != nullptr ? window->geometry()
                                         : (screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 900, 700));
    // In a window at y 100 and 800 high, a 300 pixel sheet starts at 600; a 1000 pixel one is cut
    // to 800 and covers the window.
    const int height = std::min(sizeHint().height(), area.height());
    setGeometry(area.x(), area.y() + area.height() - height, area.width(), height);
}

}  // namespace qv
