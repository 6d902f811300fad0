#pragma once

#include "app/preview/PdfDocumentSource.h"
#include "domain/Company.h"
#include "domain/QuoProforma.h"

namespace qv {

class QuotationEditor;

// The quotations and proforma invoices their screens preview, print and save: the editor's current
// document and a stored document of the list.
class QuotationPdfSources {
public:
    // Reads the editor when a job is made, so every job draws the document as it then stands.
    static PdfDocumentSource editor(const QuotationEditor& state);
    // A stored document: its lines are read by the job, its colour is the configured one, and no
    // bank block is drawn.
    static PdfDocumentSource list(const Company& company, const QuoProforma& document);
};

}  // namespace qv
