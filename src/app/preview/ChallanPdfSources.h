#pragma once

#include "app/preview/PdfDocumentSource.h"
#include "domain/Challan.h"
#include "domain/Company.h"

namespace qv {

class ChallanEditor;

// The delivery challans the challan screens preview, print and save: the editor's current challan
// and a stored challan of the list.
class ChallanPdfSources {
public:
    // Reads the editor when a job is made, so every job draws the challan as it then stands.
    static PdfDocumentSource editor(const ChallanEditor& state);
    // A stored challan: its lines are read by the job, its colour is the configured one.
    static PdfDocumentSource list(const Company& company, const Challan& challan);
};

}  // namespace qv
