/*
 * Moves a dialog to the middle of its parent's top-level window, and leaves it where it is when
 * there is no other visible window to centre on.
 */
#include "app/common/DialogPlacement.h"

#include <QWidget>

namespace qv {

void DialogPlacement::centreOnWindow(QWidget* dialog) {
    const QWidget* parent = dialog->parentWidget();
    if (parent == nullptr) return;
    const QWidget* window = parent->window();
    if (window == nullptr || window == dialog || !window->isVisible()) return;
    // Frame geometry includes the title bar and borders, matching what move() positions.
    const QRect over = window->frameGeometry();
    QRect placed = dialog->frameGeometry();
    placed.moveCenter(over.center());
    dialog->move(placed.topLeft());
}

}  // namespace qv
