/*
 * Builds spacers for either direction: a vertical gap leaves its width open, a horizontal one has
 * zero height.
 */
#include "pdf/layout/PdfGap.h"

namespace qv {

PdfBlockPtr PdfGap::vertical(qreal height) { return std::make_shared<PdfGap>(height); }

PdfBlockPtr PdfGap::horizontal(qreal width) { return std::make_shared<PdfGap>(0, width); }

}  // namespace qv
