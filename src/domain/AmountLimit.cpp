#include "domain/AmountLimit.h"

#include "base/AppError.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

// A figure as a row may carry it: a number, or its text.
std::optional<Decimal> figureOf(const Json& value) {
    if (value.is_number_integer()) return Decimal::fromInt(value.get<std::int64_t>());
    if (value.is_number_unsigned() || value.is_number_float()) return Decimal::parse(value.dump());
    if (value.is_string()) return Decimal::parse(TextUtil::trim(value.get_ref<const std::string&>()));
    return std::nullopt;
}

bool isQuantityColumn(const std::string& column) {
    return column == "qty" || column == "quantity" || column == "opening_stock" || column == "min_stock";
}

// Amounts are the columns in paise, and a discount (paise, or hundredths of a percent).
bool isAmountColumn(const std::string& column) {
    return column == "discount_value" || (column.size() > 6 && column.compare(column.size() - 6, 6, "_paise") == 0);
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
