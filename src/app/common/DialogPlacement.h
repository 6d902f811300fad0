#pragma once

class QWidget;

namespace qv {

// Where a dialog opens: over the middle of the window it was opened from, also when it sets its
// size only as it is shown (the toolkit places it by the size it had before).
class DialogPlacement {
public:
    static void centreOnWindow(QWidget* dialog);
};

}  // namespace qv
