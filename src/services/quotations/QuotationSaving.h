#pragma once

#include "services/documents/SaveResult.h"
#include "services/quotations/QuotationDraft.h"

namespace qv {

// Saves a quotation or proforma invoice as the draft it always stays: a number from the server at
// every save (a new document is stored only with one; a stored one keeps the number it was first
// stored with), then the header and its lines in one transaction. It posts nothing: no stock, no
// voucher, no financial year. Runs on any thread; never throws: a failure comes back as the
// outcome's message and writes nothing.
class QuotationSaving {
public:
    static SaveResult run(const QuotationDraft& draft);
};

}  // namespace qv
