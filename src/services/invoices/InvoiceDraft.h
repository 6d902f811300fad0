#pragma once

#include "domain/Invoice.h"
#include "domain/LineItem.h"
#include "services/documents/ConfirmQuestion.h"
#include "services/documents/SaveResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Everything saving or posting an invoice needs, taken from the editor when the action starts, so
// the action can run on a worker while the screen goes on drawing the editor.
struct InvoiceDraft {
    // The header as the editor holds it: status "DRAFT", no financial year yet.
    Invoice record{};
    std::vector<LineItem> lines{};
    std::optional<Invoice> stored{};  // the invoice the editor was opened on
    std::string companyId{};
    std::string docType{};  // "SALE" or "PURCHASE"
    std::string prefix{};   // number prefix of the type
    bool isCashBillParty = false;
    std::optional<std::string> billPartyId{};
    std::optional<std::string> billPartyAccountId{};
    std::int64_t receivedPaise = 0;
    std::optional<std::string> selectedFyId{};  // the year chosen in the main window
    // Goods going out at posting may take the stock below nothing.
    bool negativeStockAllowed = false;
};

// How an invoice action ended, and the number the server issued on the way.
using InvoiceActionResult = SaveResult;

}  // namespace qv
