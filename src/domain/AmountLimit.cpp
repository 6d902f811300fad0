#include "domain/AmountLimit.h"

#include "base/AppError.h"
#include "domain/CommonUtil.h"
#include "domain/Constant.h"
#include "domain/GstRate.h"
#include "domain/TextUtil.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

// A figure as a row may carry it: a number, or its text.
std::optional<Decimal> figureOf(const Json& value) {
    if (value.is_number_integer()) return Decimal::fromInt(value.get<std::int64_t>());
    if (value.is_number_unsigned() || value.is_number_float()) return Decimal::parse(value.dump());
    if (value.is_string()) return Decimal::parse(TextUtil::trim(value.get_ref<const std::string&>()));
    return std::nullopt;
}

// Amounts are the columns in paise, and a discount (paise, or hundredths of a percent).
bool isAmountColumn(const std::string& column) {
    return column == "discount_value" || (column.size() > 6 && column.compare(column.size() - 6, 6, "_paise") == 0);
}

// Why a rate column holds no rate the books know; nothing for any other column. A rate that is
// no whole number is left to the column's own type.
std::optional<std::string> rateError(const std::string& column, const Json& value) {
    const bool gst = column == "gst_rate";
    if ((!gst && column != "cess_rate") || !value.is_number_integer()) return std::nullopt;
    const bool beyond = value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX;
    const std::int64_t rate = beyond ? INT64_MAX : value.get<std::int64_t>();
    const bool allowed = gst ? AmountLimit::allowsGstRate(rate) : AmountLimit::allowsCessRate(rate);
    return allowed ? std::nullopt : std::optional<std::string>(AmountLimit::kRateOutOfRange);
}

}  // namespace

bool AmountLimit::allowsPaise(std::int64_t paise) { return paise >= -kMaxPaise && paise <= kMaxPaise; }

bool AmountLimit::allowsPaise(const Decimal& paise) {
    static const Decimal most = Decimal::fromInt(kMaxPaise);
    return paise <= most && -paise <= most;
}

bool AmountLimit::allowsQuantity(const Decimal& quantity) {
    static const Decimal most = Decimal::fromInt(kMaxQuantity);
    return quantity <= most && -quantity <= most;
}

bool AmountLimit::allowsGstRate(std::int64_t rate) {
    static const int highest = [] {
        int most = 0;
        for (const GstRate gst : GstRate::values()) most = std::max(most, gst.rate());
        return most;
    }();
    return rate >= 0 && rate <= highest;
}

bool AmountLimit::allowsCessRate(std::int64_t rate) {
    static const int highest = [] {
        int most = 0;
        for (const auto& [label, cess] : Constant::cessRates()) most = std::max(most, cess);
        return most;
    }();
    return rate >= 0 && rate <= highest;
}

bool AmountLimit::isQuantityColumn(std::string_view column) {
    return column == "qty" || column == "quantity" || column == "opening_stock" || column == "min_stock";
}

std::optional<std::string> AmountLimit::rupeesError(std::string_view rupeesText) {
    try {
        // Text beyond the 64-bit range reads as its end, which is beyond the ceiling too.
        if (!allowsPaise(CommonUtil::rupeesToPaise(TextUtil::trim(rupeesText)))) return kAmountTooLarge;
    } catch (const AppError&) {
        // Not a number: the field's own check says so.
    }
    return std::nullopt;
}

std::optional<std::string> AmountLimit::quantityError(std::string_view quantityText) {
    const std::optional<Decimal> quantity = Decimal::parse(TextUtil::trim(quantityText));
    if (quantity && !allowsQuantity(*quantity)) return kQuantityTooLarge;
    return std::nullopt;
}

std::optional<std::string> AmountLimit::rowError(const Json& row) {
    for (const auto& [column, value] : row.items()) {
        if (auto fault = rateError(column, value)) return fault;
        const bool quantity = isQuantityColumn(column);
        if (!quantity && !isAmountColumn(column)) continue;
        const std::optional<Decimal> figure = figureOf(value);
        if (!figure) continue;
        if (quantity && !allowsQuantity(*figure)) return kQuantityTooLarge;
        if (!quantity && !allowsPaise(*figure)) return kAmountTooLarge;
    }
    return std::nullopt;
}

std::int64_t AmountLimit::requirePaise(std::int64_t paise) {
    if (!allowsPaise(paise)) throw AppError(kAmountTooLarge);
    return paise;
}

const Decimal& AmountLimit::requireQuantity(const Decimal& quantity) {
    if (!allowsQuantity(quantity)) throw AppError(kQuantityTooLarge);
    return quantity;
}

}  // namespace qv
