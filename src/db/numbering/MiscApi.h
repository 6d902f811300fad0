#pragma once

#include "db/numbering/VoucherRange.h"
#include "domain/TransactionType.h"

#include <cstdint>
#include <string>

namespace qv {

// The maker's numbering service as the repositories and the posting engine see it. The HTTP
// client implements it; tests and offline tools install `FakeMiscApi`. Calls block.
class MiscApi {
public:
    virtual ~MiscApi() = default;

    // A document or voucher number unique within the company and financial year of `dateMs`.
    // `docId` names the document the number is for (empty for a voucher, which names none): asked
    // again for the same document, type and year, the server answers with the number it already
    // gave, so an attempt whose answer was lost spends no number that no document carries.
    virtual std::string generateDocument(const std::string& companyId, std::int64_t dateMs,
                                         const std::string& prefix, const std::string& typeCode,
                                         const std::string& docId) = 0;
    // Reserves `count` consecutive numbers (count may be 0).
    virtual VoucherRange reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                               const std::string& prefix, const std::string& docType) = 0;

    // The same for a voucher of `type`, under the type's own number prefix ("RV", "OB" ...).
    std::string generateVoucherNumber(const std::string& companyId, std::int64_t dateMs, TransactionType type);
    VoucherRange reserveVoucherNumbersOf(const std::string& companyId, int count, std::int64_t dateMs,
                                         TransactionType type);

    // The installed client; std::logic_error when none was installed.
    static MiscApi& instance();
    // Installs `api` (not owned) for the whole process; nullptr removes it.
    static void install(MiscApi* api);
};

}  // namespace qv
