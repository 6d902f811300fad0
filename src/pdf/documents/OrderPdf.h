#pragma once

#include "domain/BankAccount.h"
#include "domain/LineItem.h"
#include "domain/Order.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigService;
struct Company;

// Everything the order PDF draws; the caller supplies all of it.
struct OrderPdfInput {
    const Company* company = nullptr;
    const ConfigService* config = nullptr;  // the process-wide instance when not given
    bool interState = false;
    std::vector<LineItem> lines{};
    Order order{};
    std::string orderType = "SALE_ORDER";  // "SALE_ORDER" or "PURCHASE_ORDER"
    std::uint32_t primaryColor = 0xFF008080u;
    std::optional<BankAccount> bankAccount{};
};

// A sale or purchase order as a "Classic 1" A4 PDF: the invoice page with the order's number and
// dates, no e-documents, and the advance with the balance left after it.
class OrderPdf {
public:
    static QByteArray generateClassic1PdfBytes(const OrderPdfInput& input);
};

}  // namespace qv
