#pragma once

#include "base/Json.h"
#include "domain/Company.h"
#include "domain/LineItem.h"
#include "services/edocuments/EDocumentOutcome.h"

#include <vector>

namespace qv {

// Registers a posted sales invoice or note with the e-invoice system and cancels its IRN, keeping
// the answers in the `einvoice` table. Blocking (run it on a worker); never throws: the outcome
// says what to tell the user.
class EinvoiceService {
public:
    // Checks the document, sends it, stores the answer; the outcome carries the stored row. A
    // request given up at the time limit stores nothing, whenever its answer comes.
    static EDocumentOutcome generateIRN(const Company& company, const std::string& docType, const Json& doc,
                                        const std::vector<LineItem>& lines);
    // Cancels the row's IRN and updates the stored row; success only once both are done.
    static EDocumentOutcome cancelIRN(const Company& company, const Json& einvoiceRow);

    // Throws the first refusal of the document, in the order the user should fix them.
    static void validatePreconditions(const Company& company, const Json& doc, const std::vector<LineItem>& lines);
};

}  // namespace qv
