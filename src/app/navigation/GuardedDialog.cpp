/*
 * Compares the form with a snapshot taken when it was shown, and asks before rejecting if they
 * differ.
 */
#include "app/navigation/GuardedDialog.h"

#include <QShowEvent>

namespace qv {

// Before the first snapshot there is nothing to compare with, so the answer is false.
bool GuardedDialog::hasUnsavedInput() const { return filled_ && InputSnapshot::of(this) != *filled_; }

void GuardedDialog::reject() {
    if (UnsavedInput::mayLeave(this)) QDialog::reject();
}

void GuardedDialog::keepInputAsFilled() { filled_ = InputSnapshot::of(this); }

void GuardedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as on restoring a minimised window; a new
    // snapshot then would forget the user's changes.
    if (!event->spontaneous()) keepInputAsFilled();
}

}  // namespace qv
