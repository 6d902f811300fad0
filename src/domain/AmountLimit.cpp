#include "domain/AmountLimit.h"

#include "base/AppError.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"

namespace qv {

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

std::int64_t AmountLimit::requirePaise(std::int64_t paise) {
    if (!allowsPaise(paise)) throw AppError(kAmountTooLarge);
    return paise;
}

const Decimal& AmountLimit::requireQuantity(const Decimal& quantity) {
    if (!allowsQuantity(quantity)) throw AppError(kQuantityTooLarge);
    return quantity;
}

}  // namespace qv
