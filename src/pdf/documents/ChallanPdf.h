#pragma once

#include "domain/Challan.h"
#include "domain/LineItem.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

class ConfigService;
struct Company;

// Everything the delivery challan PDF draws; the caller supplies all of it.
struct ChallanPdfInput {
    const Company* company = nullptr;
    const ConfigService* config = nullptr;  // the process-wide instance when not given
    bool interState = false;
    std::vector<LineItem> lines{};
    Challan challan{};
    // "gstin" and "address" of the party, used where the challan holds none.
    std::map<std::string, std::string> party{};
    std::uint32_t primaryColor = 0xFF008080u;
};

// A delivery challan as a "Classic 1" A4 PDF: its one party in both columns, its stored e-way
// bill, and prices and totals only when the challan settings show them.
class ChallanPdf {
public:
    static QByteArray generateClassic1PdfBytes(const ChallanPdfInput& input);
};

}  // namespace qv
