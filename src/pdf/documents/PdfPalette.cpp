/*
 * Unpacks a 0xAARRGGBB number into a QColor and picks the text colour to draw on it.
 */
#include "pdf/documents/PdfPalette.h"

namespace qv {

namespace {
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
}

QColor PdfPalette::primary(std::uint32_t argb) {
    if (argb == kOpaqueWhite) return Qt::white;
    // 0xFF008080 gives red 0, green 128, blue 128, alpha 255.
    return QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int((argb >> 24) & 0xFF));
}

QColor PdfPalette::contrastText(std::uint32_t argb) { return argb == kOpaqueWhite ? Qt::black : Qt::white; }

}  // namespace qv
