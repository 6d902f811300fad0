#include "books/BookDocuments.h"

namespace qv {

LineItem BookDocuments::line(const Item& item, std::int64_t quantity, const std::string& unit,
                             std::int64_t unitPricePaise, std::int64_t discountHundredths, bool interState) {
    LineItem fields;
    fields.companyId = item.companyId;
    fields.itemId = item.itemId;
    fields.itemName = item.itemName;
    fields.itemCode = item.itemCode;
    fields.itemHsn = item.itemHSN;
    fields.quantity = Decimal::fromInt(quantity);
    fields.unit = unit;
    fields.originalUnit = item.baseUnit;
    fields.unitPricePaise = unitPricePaise;
    fields.gstRate = item.gstRate;
    fields.gstCategory = item.gstCategory;
    fields.cessRate = item.cessRate;
    fields.discountType = discountHundredths > 0 ? "PERCENT" : "AMOUNT";
    fields.discountValue = discountHundredths;
    LineItem made = LineItem::create(fields);
    computeAmounts(made, interState);
    return made;
}

LineItem BookDocuments::withQuantity(const LineItem& line, std::int64_t quantity, bool interState) {
    LineItem changed = line.copyWith(Decimal::fromInt(quantity));
    computeAmounts(changed, interState);
    return changed;
}

std::int64_t BookDocuments::percentOf(std::int64_t amount, std::int64_t hundredths) {
    // Half away from zero, as amounts are rounded on screen.
    return (amount * hundredths + 5000) / 10000;
}

void BookDocuments::computeAmounts(LineItem& line, bool interState) {
    const std::int64_t quantity = std::stoll(line.quantity.toString());
    line.subtotalPaise = quantity * line.unitPricePaise;
    line.discountPaise = line.discountType == "PERCENT" ? percentOf(line.subtotalPaise, line.discountValue) : 0;
    line.taxableAmountPaise = line.subtotalPaise - line.discountPaise;
    const std::int64_t gst = percentOf(line.taxableAmountPaise, line.gstRate);
    line.igstPaise = interState ? gst : 0;
    line.cgstPaise = interState ? 0 : gst / 2;
    line.sgstPaise = interState ? 0 : gst - gst / 2;
    line.cessPaise = percentOf(line.taxableAmountPaise, line.cessRate);
    line.lineTotalPaise = line.taxableAmountPaise + gst;
}

void BookDocuments::roundToRupees(DocTotals& totals) {
    totals.grandTotal = totals.taxable + totals.cgst + totals.sgst + totals.igst + totals.cess;
    const std::int64_t rupees = (totals.grandTotal + 50) / 100;
    totals.roundOff = rupees * 100 - totals.grandTotal;
    totals.payable = totals.grandTotal + totals.roundOff;
}

DocTotals BookDocuments::totals(const std::vector<LineItem>& lines) {
    DocTotals sum;
    for (const LineItem& line : lines) {
        sum.subtotal += line.subtotalPaise;
        sum.discount += line.discountPaise;
        sum.taxable += line.taxableAmountPaise;
        sum.cgst += line.cgstPaise;
        sum.sgst += line.sgstPaise;
        sum.igst += line.igstPaise;
        sum.cess += line.cessPaise;
    }
    roundToRupees(sum);
    return sum;
}

DocTotals BookDocuments::adjustment(std::int64_t taxable, std::int64_t gstRate, bool interState) {
    DocTotals sum;
    sum.subtotal = taxable;
    sum.taxable = taxable;
    const std::int64_t gst = percentOf(taxable, gstRate);
    sum.igst = interState ? gst : 0;
    sum.cgst = interState ? 0 : gst / 2;
    sum.sgst = interState ? 0 : gst - gst / 2;
    roundToRupees(sum);
    return sum;
}

}  // namespace qv
