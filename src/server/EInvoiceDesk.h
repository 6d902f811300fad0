#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

class QrSigningKey;
class RowStore;

// The government e-invoice registry as the clients meet it: registers a document and answers its
// IRN, acknowledgement and signed QR code, and cancels an IRN within 24 hours. Every row it keeps
// is a synchronised `einvoice` row of the company, so the company's other machines pull it. The
// caller has checked the company and holds the database lock in one transaction.
class EInvoiceDesk {
public:
    static constexpr const char* kIssuer = "Quorvane e-invoice registry";
    static constexpr std::int64_t kCancelWindowMs = 24LL * 60 * 60 * 1000;

    EInvoiceDesk(RowStore& rows, const QrSigningKey& key) : rows_(rows), key_(key) {}

    // {"payload": the schema 1.1 document, "doc_id"} -> {"einvoice": the stored row}.
    Json generate(const std::string& tenantId, const std::string& companyId, const Json& body, std::int64_t stamp,
                  std::int64_t now);
    // {"payload": {"Irn", "CnlRsn", "CnlRem"}} -> {"cancelIRN": what changed}.
    Json cancel(const std::string& tenantId, const std::string& companyId, const Json& body, std::int64_t stamp,
                std::int64_t now);

private:
    Json signedQrData(const Json& payload, const std::string& irn, std::int64_t ackDate) const;
    void refuseDuplicate(const std::string& tenantId, const std::string& irn);
    Json storedRow(const std::string& tenantId, const std::string& companyId, const std::string& irn);
    void store(const std::string& tenantId, const std::string& companyId, const Json& row);

    RowStore& rows_;
    const QrSigningKey& key_;
};

}  // namespace qv
