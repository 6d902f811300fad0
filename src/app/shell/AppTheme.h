#pragma once

#include <QPalette>

namespace qv {

// The window's light or dark look. It is set on the application, not on one widget, so that
// every dialog, popup and pick list opened from the window follows it; screens colour their
// cards and fields from the palette's roles.
class AppTheme {
public:
    static QPalette dark();
    // Switches the application to the dark palette, or back to the palette it had before.
    static void apply(bool dark);

private:
    static void repolishOpenWidgets();
};

}  // namespace qv
