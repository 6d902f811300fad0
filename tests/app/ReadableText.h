#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace qv::test {

// The characters of `text` the widget's font cannot draw: each would show as a missing-glyph box.
inline QString undrawable(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QString missing;
    for (const char32_t c : text.toUcs4()) {
        if (c > 0x7F && !metrics.inFontUcs4(c)) missing += QString::fromUcs4(&c, 1);
    }
    return missing;
}

}  // namespace qv::test
