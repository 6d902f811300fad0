#pragma once

#include <QColor>
#include <QIcon>

namespace qv {

// The pictures of the window frame's own buttons, painted here at every size an icon is asked
// for: they need no icon theme and no font that happens to hold a symbol, which a desktop may
// lack (the buttons then showed as blank squares).
class ShellIcons {
public:
    // Three dots one above the other: the menu of settings, profile and logout.
    static QIcon menuDots(const QColor& colour);
    // A chevron pointing left (the sidebar collapses) or right (it expands).
    static QIcon chevron(Qt::ArrowType direction, const QColor& colour);
};

}  // namespace qv
