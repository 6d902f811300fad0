#pragma once

#include "domain/CreditDebitNote.h"
#include "domain/LineItem.h"
#include "services/documents/EditorOutcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Everything saving or posting a credit/debit note needs, taken from the note editor when the
// action starts, so the action can run on a worker.
struct NoteDraft {
    // The header as the editor holds it: status "DRAFT", no number, no financial year yet.
    CreditDebitNote record{};
    std::vector<LineItem> lines{};  // empty for an adjustment
    std::optional<CreditDebitNote> stored{};
    std::string companyId{};
    std::string docType{};    // "CREDIT_NOTE" or "DEBIT_NOTE"
    std::string docLabel{};   // "Credit Note" or "Debit Note"
    std::string docNumber{};  // the number the editor shows ("DRAFT" until posted)
    std::string prefix{};
    bool isReturn = true;
    std::string referenceNo{};  // trimmed number of the corrected invoice
    // The corrected invoice's id and year, when the editor found it; it may be of an earlier year.
    std::string refInvoiceId{};
    std::string refInvoiceFyId{};
    std::optional<std::string> billPartyId{};
    std::optional<std::string> billPartyAccountId{};
    std::string billPartyType{};
    // The amount field in paise: returned amount, or the adjusted amount of an adjustment.
    std::int64_t amountPaise = 0;
    // Goods a return sends back may take the stock below nothing.
    bool negativeStockAllowed = false;
};

}  // namespace qv
