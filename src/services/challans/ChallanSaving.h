#pragma once

#include "services/challans/ChallanDraft.h"
#include "services/documents/SaveResult.h"

namespace qv {

// Saves a delivery challan: a new one gets its number from the server inside an open financial
// year, then its header, lines and stock movements are written in one transaction; a saved one
// keeps its number, and the movements of its earlier save are taken back before the new ones
// are written. Runs on any thread; never throws: a failure comes back as the outcome's message
// and writes nothing.
class ChallanSaving {
public:
    static constexpr const char* kDocType = "DELIVERY_CHALLAN";

    static SaveResult run(const ChallanDraft& draft);
};

}  // namespace qv
