/*
 * Turns the numbering service's reply into a range, checking each key's presence and type before
 * reading it, and formats voucher numbers.
 */
#include "db/numbering/VoucherRange.h"

#include "base/AppError.h"

namespace qv {

namespace {

const Json& requireKey(const Json& json, const char* key, bool integer) {
    if (!json.is_object() || !json.contains(key)) {
        throw AppError(std::string("Voucher range reply has no ") + key);
    }
    const Json& value = json.at(key);
    if (integer ? !value.is_number_integer() : !value.is_string()) {
        throw AppError(std::string("Voucher range reply has a ") + key + " that is not " +
                       (integer ? "an integer" : "text"));
    }
    return value;
}

}  // namespace

VoucherRange VoucherRange::fromJson(const Json& json) {
    VoucherRange range;
    // Keys are checked in this order, so a reply lacking both start and prefix is reported for
    // start.
    range.start = requireKey(json, "start", true).get<std::int64_t>();
    range.end = requireKey(json, "end", true).get<std::int64_t>();
    range.prefix = requireKey(json, "prefix", false).get<std::string>();
    range.financialYear = requireKey(json, "financial_year", false).get<std::string>();
    return range;
}

std::string VoucherRange::formatNumber(const std::string& prefix, std::int64_t number) {
    std::string digits = std::to_string(number);
    // 7 has one digit, so three zeros go before it; 12345 gets none. The size is unsigned, so
    // subtracting without the test would wrap to a huge count.
    std::string padding(digits.size() < 4 ? 4 - digits.size() : 0, '0');
    return prefix + "/" + padding + digits;
}

}  // namespace qv
