#pragma once

#include <QString>

class QKeyEvent;

namespace qv {

// A key pressed on a field that opens a pick list: when it types a character (a letter, digit or
// sign, without Ctrl, Alt or Meta) the list opens already searching for it.
class TypeAhead {
public:
    // The character the key types, empty for a key that types none (Enter, arrows, shortcuts).
    static QString typedText(const QKeyEvent* event);
};

}  // namespace qv
