#pragma once

#include <QColor>

namespace qv {

// The few colours the screens share; the accent follows the company's configured theme.
class AppColors {
public:
    static QColor ui();  // the configured accent colour
    static QColor blue();
    static QColor redAccent();
    // Red for words that warn (a field's message, a risky link): the accent where the window is
    // light, a lighter red where it is dark, so the words stay readable in dark mode.
    static QColor warningText();
    static QColor green();
    static QColor grey();
};

}  // namespace qv
