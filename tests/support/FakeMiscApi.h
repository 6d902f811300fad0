#pragma once

#include "db/numbering/MiscApi.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace qv {

// A numbering service without a server: one counter per company and prefix, shared by single
// numbers and reserved ranges, so numbers never repeat within a run. Can be told to fail.
class FakeMiscApi : public MiscApi {
public:
    std::string generateDocument(const std::string& companyId, std::int64_t dateMs, const std::string& prefix,
                                 const std::string& typeCode) override;
    VoucherRange reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                       const std::string& prefix, const std::string& docType) override;

    // Every later call fails with an AppError carrying `message`, until `succeed()`.
    void failWith(const std::string& message);
    void succeed();
    int callCount() const;
    // The last number handed out for this company and prefix (0 when none).
    std::int64_t lastNumber(const std::string& companyId, const std::string& prefix) const;

    // "2024-25" for a local date from 1 April 2024 to 31 March 2025.
    static std::string financialYearOf(std::int64_t dateMs);

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::int64_t> counters_;
    std::optional<std::string> failure_;
    int calls_ = 0;

    void countCallOrFail();
};

}  // namespace qv
