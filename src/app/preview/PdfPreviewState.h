#pragma once

#include "domain/InvoiceTheme.h"
#include "pdf/layout/PdfPageFormat.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// What the document preview decides, without widgets: the theme and colour picked (they hold for
// every later preview, print and download of the same editor), the paper of the page view, the zoom, and which generation the
// preview shows (only the latest; earlier results are dropped).
class PdfPreviewState {
public:
    static constexpr double kInitialZoom = 0.9;
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 3.0;

    explicit PdfPreviewState(std::uint32_t primaryColor);

    InvoiceTheme theme() const { return theme_; }
    void setTheme(InvoiceTheme theme) { theme_ = theme; }
    std::uint32_t primaryColor() const { return primaryColor_; }
    void setPrimaryColor(std::uint32_t color) { primaryColor_ = color; }

    // The paper the page view lays the document on; prints and downloads stay on A4.
    PdfPageFormat::Paper paper() const { return paper_; }
    void setPaper(PdfPageFormat::Paper paper) { paper_ = paper; }

    double zoom() const { return zoom_; }
    // Kept between the smallest and largest scale.
    void setZoom(double zoom);
    void fit() { zoom_ = kInitialZoom; }

    // A new generation starts; its number is the one whose result may be shown.
    int startGeneration() { return ++generation_; }
    bool isCurrent(int generation) const { return generation == generation_; }

    // The colours offered as swatches, in their order, as name and 0xAARRGGBB.
    static const std::vector<std::pair<std::string, std::uint32_t>>& colors();

private:
    InvoiceTheme theme_ = InvoiceTheme::classic1;
    std::uint32_t primaryColor_;
    PdfPageFormat::Paper paper_ = PdfPageFormat::Paper::A4;
    double zoom_ = kInitialZoom;
    int generation_ = 0;
};

}  // namespace qv
