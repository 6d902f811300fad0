#pragma once

#include <QFont>

class QPaintDevice;

namespace qv {

struct PdfTextStyle;

// Text is measured and drawn at 72 dots per inch, so one device pixel is one point and a layout
// measured here paints at the same size into the PDF writer.
class PdfMetrics {
public:
    static constexpr int kDpi = 72;

    static QPaintDevice* device();
    static QFont font(const PdfTextStyle& style);
};

}  // namespace qv
