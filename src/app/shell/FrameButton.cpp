/*
 * Flattens a tool button through auto-raise and one style sheet covering its normal, hover,
 * pressed and checked states.
 */
#include "app/shell/FrameButton.h"

#include <QToolButton>

namespace qv {

void FrameButton::makeFlat(QToolButton* button) {
    button->setAutoRaise(true);
    // This replaces any style sheet set on the button before.
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 4px;"
                                         " padding: 3px; }"
                                         " QToolButton:hover { background: rgba(255, 255, 255, 40); }"
                                         " QToolButton:pressed, QToolButton:checked { background: rgba(0, 0, 0, 60); }"
                                         " QToolButton::menu-indicator { image: none; width: 0; }"));
}

}  // namespace qv
