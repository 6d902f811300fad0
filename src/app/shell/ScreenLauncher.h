#pragma once

namespace qv {

// The shell's answer to the screens' routes: each route builds the screen asked for and shows it in
// the main window that holds the screen asking (nothing happens outside a main window).
class ScreenLauncher {
public:
    // Installs the routes; safe to call again.
    static void install();
};

}  // namespace qv
