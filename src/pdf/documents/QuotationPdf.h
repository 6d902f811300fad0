#pragma once

#include "domain/BankAccount.h"
#include "domain/LineItem.h"
#include "domain/QuoProforma.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigService;
struct Company;

// Everything the quotation or proforma PDF draws; the caller supplies all of it.
struct QuotationPdfInput {
    const Company* company = nullptr;
    const ConfigService* config = nullptr;  // the process-wide instance when not given
    std::string docType = "QUOTATION";      // "QUOTATION" or "PROFORMA_INVOICE"
    QuoProforma document{};
    bool interState = false;
    std::vector<LineItem> lines{};
    std::uint32_t primaryColor = 0xFF008080u;
    std::optional<BankAccount> bankAccount{};
};

// A quotation (with the quotation settings) or a proforma invoice (with the invoice settings) as
// a "Classic 1" A4 PDF, ending with the total amount: nothing about payment.
class QuotationPdf {
public:
    static QByteArray generateClassic1PdfBytes(const QuotationPdfInput& input);
};

}  // namespace qv
