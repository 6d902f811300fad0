/*
 * Keeps the preview's zoom within its bounds and takes the swatch colours from Constant.
 */
#include "app/preview/PdfPreviewState.h"

#include "domain/Constant.h"

#include <algorithm>

namespace qv {

PdfPreviewState::PdfPreviewState(std::uint32_t primaryColor) : primaryColor_(primaryColor) {}

// 0.3 is stored as 0.5.
void PdfPreviewState::setZoom(double zoom) { zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom); }

const std::vector<std::pair<std::string, std::uint32_t>>& PdfPreviewState::colors() { return Constant::colorMap(); }

}  // namespace qv
