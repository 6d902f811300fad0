#pragma once

#include "pdf/documents/TotalsContent.h"
#include "pdf/layout/PdfBlock.h"

namespace qv {

class ClassicPage;

// The rounded box under the items: bank details and the UPI QR beside the tax summary rows, a
// divider, then the amount in words with the total and, where the document has them, the amount
// paid or advanced and the balance.
class TotalsBlock {
public:
    static PdfBlockPtr build(const TotalsContent& content, const ClassicPage& page);
};

}  // namespace qv
