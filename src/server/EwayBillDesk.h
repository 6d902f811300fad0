#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

class RowStore;

// The government e-way bill registry as the clients meet it: generates a bill with its 12-digit
// number (unique in the company) and validity, cancels it within 24 hours, extends its validity
// around its end and changes its transport while it runs. Every row it keeps is a synchronised
// `ewaybill` row of the company. The caller has checked the company and holds the database lock
// in one transaction.
class EwayBillDesk {
public:
    static constexpr std::int64_t kCancelWindowMs = 24LL * 60 * 60 * 1000;
    // Extension is taken from this long before the validity ends to this long after.
    static constexpr std::int64_t kExtensionWindowMs = 8LL * 60 * 60 * 1000;
    static constexpr std::int64_t kMaxDistanceKm = 4000;

    explicit EwayBillDesk(RowStore& rows) : rows_(rows) {}

    // {"payload", "doc_id", "movementReason"} -> {"ewaybill": the stored row}.
    Json generate(const std::string& tenantId, const std::string& companyId, const Json& body, std::int64_t stamp,
                  std::int64_t now);
    // {"payload": {"ewbNo", "cancelRsnCode", "cancelRmrk"}} -> {"cancelEwaybill": what changed}.
    Json cancel(const std::string& tenantId, const std::string& companyId, const Json& body, std::int64_t stamp,
                std::int64_t now);
    // {"payload": {"ewbNo", "remainingDistance", ...}} -> {"extendValidity": the new validity}.
    Json extend(const std::string& tenantId, const std::string& companyId, const Json& body, std::int64_t stamp,
                std::int64_t now);
    // {"payload": {"ewbNo", "transMode", "vehicleNo", "transDocNo ", "transDocDate ", ...}} -> {"updateEWB": ...}.
    Json updateTransport(const std::string& tenantId, const std::string& companyId, const Json& body,
                         std::int64_t stamp, std::int64_t now);

private:
    Json storedBill(const std::string& tenantId, const std::string& companyId, const Json& payload);
    std::string freshNumber(const std::string& tenantId, const std::string& companyId);
    void refuseLiveBill(const std::string& tenantId, const std::string& companyId, const std::string& docId);
    // The row one version up, stamped, and stored.
    void storeChange(const std::string& tenantId, const std::string& companyId, Json& row, std::int64_t stamp);

    RowStore& rows_;
};

}  // namespace qv
