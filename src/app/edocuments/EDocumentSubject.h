#pragma once

#include "base/Json.h"
#include "domain/Company.h"
#include "domain/LineItem.h"
#include "domain/TransportInput.h"
#include "services/edocuments/EwayBillApi.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What an editor's e-document controls act on, asked afresh when an action starts.
struct EDocumentSubject {
    Company company;
    // The stored document's column map (`toJson`); its `doc_id` keys the stored rows.
    std::function<Json()> document;
    std::function<std::vector<LineItem>()> lines;
    // "INV", "CRN" or "DBN"; empty where the document has no e-invoice (a challan).
    std::string einvoiceType;
    EwayBillRequest ewaybill;
    // Opens the document's preview (after an IRN is generated, and "View E-Way Bill").
    std::function<void()> preview;
    // Where a generation's transport comes from: the editor's own form (a challan), or, when
    // unset, the transport dialog.
    std::function<TransportInput()> generationTransport{};
};

}  // namespace qv
