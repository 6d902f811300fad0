/*
 * Gives out shared colours, most of them fixed, with the accent read from the configuration and
 * the warning colour picked by the window's brightness.
 */
#include "app/common/AppColors.h"

#include "services/settings/ConfigService.h"

#include <QApplication>
#include <QPalette>

namespace qv {

// Read from the configuration on every call, so a changed accent shows the next time a caller
// asks; fromRgba() also keeps the alpha part.
QColor AppColors::ui() { return QColor::fromRgba(ConfigService::instance().uiColor()); }
QColor AppColors::blue() { return QColor(0x19, 0x76, 0xd2); }
QColor AppColors::redAccent() { return QColor(0xd5, 0x00, 0x00); }
QColor AppColors::warningText() {
    // Lightness runs from 0 to 255, so a window below the midpoint counts as dark. The palette is
    // checked at call time, and a colour already handed out does not follow a later theme change.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    return dark ? QColor(0xff, 0x8a, 0x80) : redAccent();
}
QColor AppColors::green() { return QColor(0x2e, 0x7d, 0x32); }
QColor AppColors::grey() { return QColor(0x75, 0x75, 0x75); }

}  // namespace qv
