#include "support/FakeMiscApi.h"

#include "base/AppError.h"
#include "base/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace qv {

void FakeMiscApi::countCallOrFail() {
    ++calls_;
    if (failure_) throw AppError(*failure_);
}

std::string FakeMiscApi::generateDocument(const std::string& companyId, std::int64_t, const std::string& prefix,
                                          const std::string&) {
    std::lock_guard<std::mutex> guard(mutex_);
    countCallOrFail();
    return VoucherRange::formatNumber(prefix, ++counters_[{companyId, prefix}]);
}

VoucherRange FakeMiscApi::reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                                const std::string& prefix, const std::string&) {
    std::lock_guard<std::mutex> guard(mutex_);
    countCallOrFail();
    if (count < 0) throw AppError("Voucher reservation failed (400): count must not be negative");
    std::int64_t& last = counters_[{companyId, prefix}];
    VoucherRange range{last + 1, last + count, prefix, financialYearOf(dateMs)};
    last += count;
    return range;
}

void FakeMiscApi::failWith(const std::string& message) {
    std::lock_guard<std::mutex> guard(mutex_);
    failure_ = message;
}

void FakeMiscApi::succeed() {
    std::lock_guard<std::mutex> guard(mutex_);
    failure_.reset();
}

int FakeMiscApi::callCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
}

std::int64_t FakeMiscApi::lastNumber(const std::string& companyId, const std::string& prefix) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = counters_.find({companyId, prefix});
    return found == counters_.end() ? 0 : found->second;
}

std::string FakeMiscApi::financialYearOf(std::int64_t dateMs) {
    const std::tm local = LocalTime::fields(dateMs);
    int startYear = local.tm_year + 1900 - (local.tm_mon < 3 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d", startYear, (startYear + 1) % 100);
    return text;
}

}  // namespace qv
