#pragma once

#include "base/Json.h"
#include "db/numbering/MiscApi.h"

#include <string>

namespace qv {

// The numbering, company-creation and year-close client of the maker's server. Stateless; the
// token is read afresh on every call.
class HttpMiscApi : public MiscApi {
public:
    static HttpMiscApi& instance();

    // Status 201 gives the reply's `document_number` as it is. Waits at most 30 s, as callers
    // hold a database transaction open while they wait. A `docId` is sent as the body's last
    // member; an empty one, or one not a UUID, is left out, as earlier versions sent none.
    std::string generateDocument(const std::string& companyId, std::int64_t dateMs, const std::string& prefix,
                                 const std::string& docType, const std::string& docId) override;
    // Status 200 gives the reserved block. Waits at most 30 s, like `generateDocument`.
    VoucherRange reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                       const std::string& prefix, const std::string& docType) override;
    // Creates the company on the server (status 201) and stores the reply's company, seed rows
    // and cash party locally in one transaction; nothing is stored when any step fails.
    void createCompany(const Json& company);
    // Asks the server to close the company's current year; nothing is written locally.
    void closeFInancialyear(const std::string& companyId);

    // The local date of `dateMs` as "yyyy-MM-dd".
    static std::string formatDocDate(std::int64_t dateMs);
};

}  // namespace qv
