#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace qv {

// An icon the program paints itself at every size it is asked for: it needs no icon theme and no
// font that happens to hold a symbol, which a desktop may lack (the buttons then showed as blank
// squares or as another picture altogether).
class PaintedIcon {
public:
    // `draw` paints on a square of side 1, antialiased; the picture is scaled, so every size is sharp.
    static QIcon of(const std::function<void(QPainter&)>& draw);
};

}  // namespace qv
