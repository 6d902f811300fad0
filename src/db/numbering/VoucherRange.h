#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

// A block of voucher numbers the server reserved for one import.
struct VoucherRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string prefix;
    std::string financialYear;

    // Requires `start` and `end` (integers), `prefix` and `financial_year` (text); fails with an
    // AppError naming the first key that is missing or of another type.
    static VoucherRange fromJson(const Json& json);

    // "<prefix>/<number>", the number left-padded with zeros to four digits (INV/0007).
    static std::string formatNumber(const std::string& prefix, std::int64_t number);
    // The number `offset` places after `start` in this range.
    std::string voucherNumber(std::int64_t offset) const { return formatNumber(prefix, start + offset); }
};

}  // namespace qv
