#pragma once

#include <QColor>

namespace qv {

// The few colours the screens share; the accent follows the company's configured theme.
class AppColors {
public:
    static QColor ui();  // the configured accent colour
    static QColor blue();
    static QColor redAccent();
    static QColor green();
    static QColor grey();
};

}  // namespace qv
