#include "domain/documents/DocumentTax.h"

#include "base/AppError.h"

#include <limits>

namespace qv {

namespace {

using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t clampWide(Wide value) {
    if (value > kMax) return kMax;
    if (value < kMin) return kMin;
    return static_cast<std::int64_t>(value);
}

// a × b div d, truncated toward zero; C++ integer division already truncates toward zero.
std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t d) {
    return clampWide(static_cast<Wide>(a) * b / d);
}

std::int64_t plus(std::int64_t a, std::int64_t b) { return clampWide(static_cast<Wide>(a) + b); }

std::int64_t minus(std::int64_t a, std::int64_t b) { return clampWide(static_cast<Wide>(a) - b); }

struct GstSplit {
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
};

GstSplit splitGst(std::int64_t taxable, std::int64_t rate, bool interState) {
    GstSplit split;
    const std::int64_t gst = mulDiv(taxable, rate, 10000);
    if (interState) {
        split.igst = gst;
    } else {
        split.cgst = mulDiv(taxable, rate, 20000);
        split.sgst = minus(gst, split.cgst);
    }
    return split;
}

void applyGst(LineItem& line, const GstSplit& split) {
    line.cgstPaise = split.cgst;
    line.sgstPaise = split.sgst;
    line.igstPaise = split.igst;
    line.lineTotalPaise = plus(plus(plus(line.taxableAmountPaise, split.cgst), split.sgst), split.igst);
}

}  // namespace

std::int64_t DocumentTax::gross(std::int64_t unitPricePaise, const Decimal& quantity) {
    const int direction = (unitPricePaise < 0 ? -1 : (unitPricePaise > 0 ? 1 : 0)) * quantity.sign();
    try {
        const Decimal product = Decimal::fromInt(unitPricePaise) * quantity;
        if (product > Decimal::fromInt(kMax)) return kMax;
        if (product < Decimal::fromInt(kMin)) return kMin;
        return product.toInt64(RoundingMode::TowardZero);
    } catch (const AppError&) {
        // Beyond what an exact decimal holds: far past the 64-bit range either way.
        return direction < 0 ? kMin : kMax;
    }
}

std::int64_t DocumentTax::discount(std::int64_t gross, const std::string& discountType,
                                   std::int64_t discountValue) {
    return discountType == kPercent ? mulDiv(gross, discountValue, 10000) : discountValue;
}

LineItem DocumentTax::priceLine(LineItem line, const LineInput& input, bool interState,
                                bool cessApplicable) {
    line.unitPricePaise = input.unitPricePaise;
    line.quantity = input.quantity;
    line.discountType = input.discountType;
    line.discountValue = input.discountValue;
    line.gstRate = input.gstRate;
    line.cessRate = input.cessRate;
    line.subtotalPaise = gross(input.unitPricePaise, input.quantity);
    line.discountPaise = discount(line.subtotalPaise, input.discountType, input.discountValue);
    // Not clamped at zero: a flat discount above the gross leaves a negative taxable value.
    line.taxableAmountPaise = minus(line.subtotalPaise, line.discountPaise);
    line.cessPaise = cessApplicable ? mulDiv(input.cessRate, line.taxableAmountPaise, 10000) : 0;
    applyGst(line, splitGst(line.taxableAmountPaise, input.gstRate, interState));
    return line;
}

LineItem DocumentTax::repriceLine(const LineItem& line, bool interState, bool cessApplicable) {
    const LineInput input{line.unitPricePaise, line.quantity, line.discountType.value_or(""),
                          line.discountValue,  line.gstRate,  line.cessRate};
    return priceLine(line, input, interState, cessApplicable);
}

LineItem DocumentTax::retaxLine(const LineItem& line, bool interState) {
    LineItem moved = line;
    applyGst(moved, splitGst(line.taxableAmountPaise, line.gstRate, interState));
    return moved;
}

DocumentTotals DocumentTax::totals(const std::vector<LineItem>& lines, bool interState,
                                   bool roundOffEnabled) {
    Wide subtotal = 0, discounts = 0, cgst = 0, sgst = 0, igst = 0, cess = 0;
    for (const LineItem& line : lines) {
        // Recomputed from price and quantity, not read from the stored gross: a partial return
        // carries a gross that is not its own.
        const std::int64_t lineGross = gross(line.unitPricePaise, line.quantity);
        subtotal += lineGross;
        discounts += discount(lineGross, line.discountType.value_or(""), line.discountValue);
        cgst += line.cgstPaise;
        sgst += line.sgstPaise;
        igst += line.igstPaise;
        cess += line.cessPaise;
    }
    DocumentTotals t;
    t.subtotalPaise = clampWide(subtotal);
    t.totalDiscountPaise = clampWide(discounts);
    t.taxableAmountPaise = std::max<std::int64_t>(0, minus(t.subtotalPaise, t.totalDiscountPaise));
    t.cgstPaise = interState ? 0 : clampWide(cgst);
    t.sgstPaise = interState ? 0 : clampWide(sgst);
    t.igstPaise = interState ? clampWide(igst) : 0;
    t.cessAmountPaise = clampWide(cess);
    t.totalTaxPaise = clampWide(static_cast<Wide>(t.cgstPaise) + t.sgstPaise + t.igstPaise + t.cessAmountPaise);
    t.grandTotalPaise = std::max<std::int64_t>(0, plus(t.taxableAmountPaise, t.totalTaxPaise));
    t.roundOffPaise = roundOffEnabled ? roundOff(t.grandTotalPaise) : 0;
    t.payableAmountPaise = plus(t.grandTotalPaise, t.roundOffPaise);
    return t;
}

std::int64_t DocumentTax::roundOff(std::int64_t grandTotalPaise) {
    // The grand total is never negative, so truncating division rounds 50 paise and more up.
    const Wide rounded = (static_cast<Wide>(grandTotalPaise) + 50) / 100 * 100;
    return clampWide(rounded - grandTotalPaise);
}

}  // namespace qv
