#include "app/shell/WindowPlacement.h"

#include <algorithm>

namespace qv {

namespace {
// Smaller than this the window holds no screen usefully; a screen smaller still gets the window
// at its own size.
constexpr int kLeastWidth = 480;
constexpr int kLeastHeight = 360;
}  // namespace

QMargins WindowPlacement::assumedFrame() { return {4, 40, 4, 4}; }

QRect WindowPlacement::place(const QRect& available, QSize wanted, const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    const int width = std::min(std::max(wanted.width(), kLeastWidth), std::max(room.width(), 1));
    const int height = std::min(std::max(wanted.height(), kLeastHeight), std::max(room.height(), 1));
    QRect client(0, 0, width, height);
    client.moveCenter(room.center());
    return client;
}

}  // namespace qv
