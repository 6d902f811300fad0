/*
 * Builds a return line by copying the invoice line, giving it an identity of its own and pricing
 * it afresh for the returned quantity and price. Rates come from the invoice line, not from the
 * item.
 */
#include "domain/documents/ReturnLine.h"

#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "domain/documents/DocumentTax.h"

namespace qv {

namespace {

std::int64_t proratedFlatDiscount(const LineItem& invoiceLine, const Decimal& quantity) {
    // Guards the division below; an invoiced quantity of zero has no discount to share out.
    if (invoiceLine.quantity.isZero()) return 0;
    // A flat discount of 1000 on 10 units gives 300 when 3 come back.
    return (Decimal::fromInt(invoiceLine.discountPaise) * quantity)
        .divide(invoiceLine.quantity, 0, RoundingMode::TowardZero)
        .toInt64();
}

}  // namespace

LineItem ReturnLine::make(const LineItem& invoiceLine, const Decimal& quantity,
                          std::int64_t unitPricePaise, bool interState, const std::string& companyId) {
    LineItem line = invoiceLine;
    line.lineItemId = Uuid::v4();
    line.docId.reset();
    line.docType.reset();
    line.companyId = companyId;
    line.deviceId = DeviceContext::deviceId();
    line.isDeleted = 0;
    line.createdAt = 0;
    line.updatedAt = 0;
    line.syncVersion = 1;
    const std::string type = invoiceLine.discountType.value_or("");
    const std::int64_t discountValue = type == DocumentTax::kPercent
                                           ? invoiceLine.discountValue
                                           : proratedFlatDiscount(invoiceLine, quantity);
    const DocumentTax::LineInput input{unitPricePaise, quantity, type, discountValue,
                                       invoiceLine.gstRate, invoiceLine.cessRate};
    // Cess is charged again just when the invoice line carried some, whatever its rate says.
    return DocumentTax::priceLine(line, input, interState, invoiceLine.cessPaise != 0);
}

}  // namespace qv
