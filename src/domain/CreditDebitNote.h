#pragma once

#include "base/Json.h"
#include "domain/DocumentAmounts.h"
#include "domain/DocumentNumber.h"
#include "domain/DocumentParties.h"
#include "domain/DocumentPayable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Header of a credit note (against a sale) or a debit note (against a purchase); its docType is
// "CREDIT_NOTE" or "DEBIT_NOTE". Unlike an invoice it holds its update time and writes both times
// as held.
struct CreditDebitNote : DocumentNumber, DocumentParties, DocumentAmounts, DocumentPayable {
    std::string docId{};
    std::string companyId{};
    std::string fyId{};
    std::string baseDocType{};  // "SALE" or "PURCHASE"
    std::int64_t docDate = 0;
    std::int64_t dueDate = 0;
    std::int64_t paymentPaise = 0;
    std::string returnReason{};
    std::optional<std::string> referenceNo{};  // number of the corrected invoice
    std::optional<std::string> notes{};
    std::string status{};  // "DRAFT" or "POSTED"
    std::optional<std::string> paymentMode{};
    std::optional<std::string> placeOfSupply{};
    std::int64_t isReturn = 0;  // 1: goods come back; 0: a change of value only
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static CreditDebitNote fromJson(const Json& m);
    Json toJson() const;
    // A new note from the given fields; it starts undeleted at sync version 1.
    static CreditDebitNote create(CreditDebitNote fields);

    bool operator==(const CreditDebitNote&) const = default;
};

}  // namespace qv
