#pragma once

class QToolButton;

namespace qv {

// The look of the window frame's own buttons (the settings dots, the sidebar's arrow): flat on
// the bar's colour, a faint light wash under the pointer and a dark one while pressed, so their
// light pictures show in every state. The style's own hover panel is near white, and a button
// that a menu, a dialog or the sidebar's collapse took from under the pointer keeps that state
// until the pointer next passes, so a light picture on it vanished.
class FrameButton {
public:
    static void makeFlat(QToolButton* button);
};

}  // namespace qv
