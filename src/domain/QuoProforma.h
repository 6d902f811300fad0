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

// Header of a quotation or a proforma invoice; its docType is "QUOTATION" or "PROFORMA_INVOICE".
// Holds no update time: toJson stamps it.
struct QuoProforma : DocumentNumber, DocumentParties, DocumentAmounts, DocumentPayable {
    std::string quoProformaId{};
    std::string companyId{};
    std::int64_t docDate = 0;
    std::int64_t validTillDate = 0;
    std::optional<std::string> referenceNo{};  // the order a proforma was made from
    std::optional<std::string> notes{};
    std::string status{};
    std::optional<std::string> placeOfSupply{};
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static QuoProforma fromJson(const Json& m);
    // The row map; created_at is stamped now when never set and updated_at is always now.
    Json toJson() const;
    // A new draft from the given fields; it starts undeleted at sync version 1.
    static QuoProforma create(QuoProforma fields);

    bool operator==(const QuoProforma&) const = default;
};

}  // namespace qv
