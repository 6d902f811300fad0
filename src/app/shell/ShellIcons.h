#pragma once

#include <QColor>
#include <QIcon>

namespace qv {

// The pictures of the window frame's own buttons, painted by the program (see PaintedIcon).
class ShellIcons {
public:
    // Three dots one above the other: the menu of settings, profile and logout.
    static QIcon menuDots(const QColor& colour);
    // A chevron pointing left (the sidebar collapses) or right (it expands).
    static QIcon chevron(Qt::ArrowType direction, const QColor& colour);
};

}  // namespace qv
