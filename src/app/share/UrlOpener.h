#pragma once

#include <QUrl>

#include <functional>

namespace qv {

// How the program hands an address to another application: whether the platform has something
// that opens it, and opening it (true when that went without error). The share button asks
// through it, so tests put their own in its place.
struct UrlOpener {
    std::function<bool(const QUrl&)> canOpen;
    std::function<bool(const QUrl&)> open;

    // The desktop's own: web addresses go to the browser; another scheme only when the desktop
    // names a handler for it.
    static UrlOpener system();
};

}  // namespace qv
