#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace qv {

// Where the main window opens: the size asked for (the default or the one stored when it last
// closed), made no larger than the screen's available area less the window manager's frame, and
// centred in that area. A size stored on a larger screen would otherwise put the window's bottom,
// and with it every editor's Save bar, below the screen's edge.
class WindowPlacement {
public:
    // What the window manager's frame is taken to add before the window is shown, when the real
    // frame is not yet known: a title bar and thin borders of the common desktops.
    static QMargins assumedFrame();

    // The window's client geometry (what QWidget::setGeometry takes) for `wanted`, within
    // `available` when the frame around it adds `frame`.
    static QRect place(const QRect& available, QSize wanted, const QMargins& frame);
};

}  // namespace qv
