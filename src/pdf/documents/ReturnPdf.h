#pragma once

#include "domain/BankAccount.h"
#include "domain/CreditDebitNote.h"
#include "domain/LineItem.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigService;
struct Company;

// Everything the credit or debit note PDF draws; the caller supplies all of it.
struct ReturnPdfInput {
    const Company* company = nullptr;
    const ConfigService* config = nullptr;  // the process-wide instance when not given
    std::string docType = "CREDIT_NOTE";    // "CREDIT_NOTE" or "DEBIT_NOTE"
    CreditDebitNote note{};
    bool interState = false;
    std::vector<LineItem> lines{};
    std::uint32_t primaryColor = 0xFF008080u;
    std::optional<BankAccount> bankAccount{};
};

// A credit or debit note as a "Classic 1" A4 PDF: the invoice page with the note's own meta rows
// and settings, an items table for a goods return and a one-row adjustment table otherwise.
class ReturnPdf {
public:
    static QByteArray generateClassic1PdfBytes(const ReturnPdfInput& input);
};

}  // namespace qv
