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

// Header of a sale or purchase invoice, with the bill-to and ship-to parties copied as they were
// when the document was made; its docType is "SALE" or "PURCHASE". Holds no update time: toJson
// stamps it.
struct Invoice : DocumentNumber, DocumentParties, DocumentAmounts, DocumentPayable {
    std::string docId{};
    std::string companyId{};
    std::string fyId{};
    std::int64_t docDate = 0;
    std::int64_t dueDate = 0;
    std::int64_t paymentPaise = 0;
    std::optional<std::string> referenceNo{};
    std::optional<std::string> notes{};
    std::string status{};  // "DRAFT" or "POSTED"
    std::optional<std::string> paymentMode{};
    std::optional<std::string> placeOfSupply{};
    std::int64_t isCancelled = 0;
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Invoice fromJson(const Json& m);
    // The row map; created_at is stamped now when never set and updated_at is always now.
    Json toJson() const;
    // A new invoice from the given fields; it starts uncancelled, undeleted, at sync version 1.
    static Invoice create(Invoice fields);

    bool operator==(const Invoice&) const = default;
};

}  // namespace qv
