/*
 * Prices a line in one chain, gross to discount to taxable value to GST and cess, and then adds
 * priced lines up into a document's figures. The small helpers at the top do the arithmetic in 128
 * bits and clamp on the way back to 64. Re-pricing runs the whole chain again from the line's own
 * fields, while re-taxing redoes just the GST step. The totals take gross and discount from price
 * and quantity but the taxes as stored on the lines, so lines must be priced before they are
 * totalled.
 */
#include "domain/documents/DocumentTax.h"

#include "base/AppError.h"

#include <limits>

namespace qv {

namespace {

using TaxWide = __int128;

constexpr std::int64_t kTaxMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kTaxMin = std::numeric_limits<std::int64_t>::min();

std::int64_t taxClamp(TaxWide value) {
    if (value > kTaxMax) return kTaxMax;
    if (value < kTaxMin) return kTaxMin;
    return static_cast<std::int64_t>(value);
}

// a × b div d, truncated toward zero; C++ integer division already truncates toward zero.
std::int64_t taxMulDiv(std::int64_t a, std::int64_t b, std::int64_t d) {
    // The product of any two 64-bit values fits in 128 bits, so nothing is lost before the
    // division: 999 at a rate of 1800 gives 1798200 / 10000 = 179. The divisor must not be zero.
    return taxClamp(static_cast<TaxWide>(a) * b / d);
}

std::int64_t taxPlus(std::int64_t a, std::int64_t b) { return taxClamp(static_cast<TaxWide>(a) + b); }

std::int64_t taxMinus(std::int64_t a, std::int64_t b) { return taxClamp(static_cast<TaxWide>(a) - b); }

struct LineGstSplit {
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
};

LineGstSplit splitLineGst(std::int64_t taxable, std::int64_t rate, bool interState) {
    LineGstSplit split;
    const std::int64_t gst = taxMulDiv(taxable, rate, 10000);
    if (interState) {
        split.igst = gst;
    } else {
        split.cgst = taxMulDiv(taxable, rate, 20000);
        // SGST is what remains of the whole GST, so the halves cannot drift from it: 1020 at a
        // rate of 500 gives 51, CGST 25 and SGST 26.
        split.sgst = taxMinus(gst, split.cgst);
    }
    return split;
}

void applyLineGst(LineItem& line, const LineGstSplit& split) {
    // All three are written, so a line that changes sides has its former tax set to zero by the
    // split's defaults.
    line.cgstPaise = split.cgst;
    line.sgstPaise = split.sgst;
    line.igstPaise = split.igst;
    line.lineTotalPaise = taxPlus(taxPlus(taxPlus(line.taxableAmountPaise, split.cgst), split.sgst), split.igst);
}

}  // namespace

std::int64_t DocumentTax::gross(std::int64_t unitPricePaise, const Decimal& quantity) {
    // The sign is taken beforehand because, when the multiplication throws, there is no product
    // left to compare.
    const int direction = (unitPricePaise < 0 ? -1 : (unitPricePaise > 0 ? 1 : 0)) * quantity.sign();
    try {
        const Decimal product = Decimal::fromInt(unitPricePaise) * quantity;
        if (product > Decimal::fromInt(kTaxMax)) return kTaxMax;
        if (product < Decimal::fromInt(kTaxMin)) return kTaxMin;
        return product.toInt64(RoundingMode::TowardZero);
    } catch (const AppError&) {
        // Beyond what an exact decimal holds: far past the 64-bit range either way.
        return direction < 0 ? kTaxMin : kTaxMax;
    }
}

std::int64_t DocumentTax::discount(std::int64_t gross, const std::string& discountType,
                                   std::int64_t discountValue) {
    // A percentage of 1000 on a gross of 12345 gives 1234; a flat amount is returned whatever the
    // gross is.
    return discountType == kPercent ? taxMulDiv(gross, discountValue, 10000) : discountValue;
}

LineItem DocumentTax::priceLine(LineItem line, const LineInput& input, bool interState,
                                bool cessApplicable) {
    line.unitPricePaise = input.unitPricePaise;
    line.quantity = input.quantity;
    line.discountType = input.discountType;
    line.discountValue = input.discountValue;
    line.gstRate = input.gstRate;
    line.cessRate = input.cessRate;
    // Each amount feeds the next, so the order matters. Price 10000, quantity 2, a 1000 percentage
    // discount and GST 1800 give gross 20000, discount 2000, taxable 18000, GST 3240 and a line
    // total of 21240.
    line.subtotalPaise = gross(input.unitPricePaise, input.quantity);
    line.discountPaise = discount(line.subtotalPaise, input.discountType, input.discountValue);
    // Not clamped at zero: a flat discount above the gross leaves a negative taxable value.
    line.taxableAmountPaise = taxMinus(line.subtotalPaise, line.discountPaise);
    line.cessPaise = cessApplicable ? taxMulDiv(input.cessRate, line.taxableAmountPaise, 10000) : 0;
    applyLineGst(line, splitLineGst(line.taxableAmountPaise, input.gstRate, interState));
    return line;
}

LineItem DocumentTax::repriceLine(const LineItem& line, bool interState, bool cessApplicable) {
    const LineInput input{line.unitPricePaise, line.quantity, line.discountType.value_or(""),
                          line.discountValue,  line.gstRate,  line.cessRate};
    return priceLine(line, input, interState, cessApplicable);
}

LineItem DocumentTax::retaxLine(const LineItem& line, bool interState) {
    LineItem moved = line;
    applyLineGst(moved, splitLineGst(line.taxableAmountPaise, line.gstRate, interState));
    return moved;
}

DocumentTotals DocumentTax::totals(const std::vector<LineItem>& lines, bool interState,
                                   bool roundOffEnabled) {
    // Wide sums let a running total pass the 64-bit range and come back; clamping happens once,
    // after the loop.
    TaxWide subtotal = 0, discounts = 0, cgst = 0, sgst = 0, igst = 0, cess = 0;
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
    t.subtotalPaise = taxClamp(subtotal);
    t.totalDiscountPaise = taxClamp(discounts);
    t.taxableAmountPaise = std::max<std::int64_t>(0, taxMinus(t.subtotalPaise, t.totalDiscountPaise));
    // Tax of the other kind is left out, so lines priced for the other side of the border must be
    // re-taxed first or their GST is missing from the totals.
    t.cgstPaise = interState ? 0 : taxClamp(cgst);
    t.sgstPaise = interState ? 0 : taxClamp(sgst);
    t.igstPaise = interState ? taxClamp(igst) : 0;
    t.cessAmountPaise = taxClamp(cess);
    t.totalTaxPaise = taxClamp(static_cast<TaxWide>(t.cgstPaise) + t.sgstPaise + t.igstPaise + t.cessAmountPaise);
    // The floor at zero also gives roundOff the non-negative total its rounding depends on.
    t.grandTotalPaise = std::max<std::int64_t>(0, taxPlus(t.taxableAmountPaise, t.totalTaxPaise));
    t.roundOffPaise = roundOffEnabled ? roundOff(t.grandTotalPaise) : 0;
    t.payableAmountPaise = taxPlus(t.grandTotalPaise, t.roundOffPaise);
    return t;
}

std::int64_t DocumentTax::roundOff(std::int64_t grandTotalPaise) {
    // The grand total is never negative, so truncating division rounds 50 paise and more up.
    const TaxWide rounded = (static_cast<TaxWide>(grandTotalPaise) + 50) / 100 * 100;
    return taxClamp(rounded - grandTotalPaise);
}

}  // namespace qv
