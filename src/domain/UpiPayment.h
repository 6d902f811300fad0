#pragma once

#include <optional>
#include <string>

namespace qv {

// The UPI payment string stored with a bank account; the document PDFs draw it as a QR code.
class UpiPayment {
public:
    // "upi://pay?pa=<id>&pn=<name as a URI component>&cu=INR" of the trimmed id and name; nothing
    // when the trimmed id is empty. The id goes in as it is: payment apps read it unencoded.
    static std::optional<std::string> generateUpiQr(const std::string& upiId, const std::string& payeeName);
};

}  // namespace qv
