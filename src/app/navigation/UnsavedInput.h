#pragma once

class QWidget;

namespace qv {

// A screen or form that may hold input the user has not saved. Whatever leaves it (the back arrow,
// another sidebar entry, closing the window or the form's dialog) asks through mayLeave first, so a
// stray click never throws work away.
class UnsavedInput {
public:
    virtual ~UnsavedInput() = default;

    virtual bool hasUnsavedInput() const = 0;

    // True when `screen` may be left: it offers no answer, holds no unsaved input, or the user chose
    // "Discard" when asked. "Cancel" (Esc, closing the question) keeps it.
    static bool mayLeave(QWidget* screen);
};

}  // namespace qv
