#pragma once

#include <QColor>

#include <cstdint>

namespace qv {

// The colours every document shares, and the configured colour with the text drawn on it.
class PdfPalette {
public:
    static QColor borderGrey() { return QColor(0xBD, 0xBD, 0xBD); }
    static QColor ruleGrey() { return QColor(0x75, 0x75, 0x75); }
    static QColor placeholderGrey() { return QColor(0x9E, 0x9E, 0x9E); }
    static QColor red() { return QColor(0xF4, 0x43, 0x36); }
    static QColor footerGrey() { return QColor(0x42, 0x42, 0x42); }
    static QColor wordsGrey() { return QColor(0x61, 0x61, 0x61); }

    // The configured colour (0xAARRGGBB) as drawn.
    static QColor primary(std::uint32_t argb);
    // Black on opaque white, white on any other colour, however light.
    static QColor contrastText(std::uint32_t argb);
};

}  // namespace qv
