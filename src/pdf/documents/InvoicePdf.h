#pragma once

#include "domain/BankAccount.h"
#include "domain/Invoice.h"
#include "domain/LineItem.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigService;
struct Company;

// Everything the invoice PDF draws; the caller supplies all of it.
struct InvoicePdfInput {
    const Company* company = nullptr;
    const ConfigService* config = nullptr;  // the process-wide instance when not given
    std::string docType = "SALE";           // "SALE" or "PURCHASE"
    Invoice invoice{};
    bool interState = false;
    std::vector<LineItem> lines{};
    std::uint32_t primaryColor = 0xFF008080u;
    std::optional<BankAccount> bankAccount{};
};

// A sale or purchase invoice as a "Classic 1" A4 PDF. Writes nothing, keeps nothing.
class InvoicePdf {
public:
    // The PDF file. Throws AppError when the font asset cannot be loaded or the document cannot
    // be written.
    static QByteArray generateClassic1PdfBytes(const InvoicePdfInput& input);

    // "Purchase Invoice", else "Tax Invoice" for a registered company, else "Sale Invoice".
    static QString title(const std::string& docType, bool registered);
};

}  // namespace qv
