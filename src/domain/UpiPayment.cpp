/*
 * Builds a UPI payment link from a payee's id and name; only the id is required, so a blank name
 * still gives a link.
 */
#include "domain/UpiPayment.h"

#include "domain/PercentEncoding.h"
#include "domain/TextUtil.h"

namespace qv {

std::optional<std::string> UpiPayment::generateUpiQr(const std::string& upiId, const std::string& payeeName) {
    const std::string_view id = TextUtil::trim(upiId);
    if (id.empty()) return std::nullopt;
    return "upi://pay?pa=" + std::string(id) + "&pn=" + PercentEncoding::uriComponent(TextUtil::trim(payeeName)) +
           "&cu=INR";
}

}  // namespace qv
