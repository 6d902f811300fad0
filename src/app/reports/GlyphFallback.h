#pragma once

#include <QString>

namespace qv {

// The check and cross marks of the reports' verdicts ("Balanced ✅", "Mismatch ❌") are colour
// emoji that many desktops have no font for; where none of the installed fonts draws one, the
// plain heavy mark of the same meaning stands in, so the verdict never shows as an empty box.
class GlyphFallback {
public:
    static QString drawable(const QString& text);
};

}  // namespace qv
