#pragma once

#include <QIcon>

namespace qv {

// The pictures of the account pages' fields, painted by the program (see PaintedIcon) in the grey
// of the fields' captions.
class AccountIcons {
public:
    static QIcon person();
    static QIcon lock();
    // An open eye, or one struck through.
    static QIcon eye(bool crossedOut);
};

}  // namespace qv
