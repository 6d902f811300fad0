#pragma once

#include "domain/Company.h"
#include "domain/documents/DocumentTotals.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Which amount rows a document editor's totals panel shows, in order, above its round-off and
// total: the discount rows only when something was discounted, and the tax rows only for a
// registered company, broken down by kind when the company asks for it.
class TotalsRows {
public:
    struct Row {
        std::string label;
        std::int64_t paise = 0;
        bool operator==(const Row&) const = default;
    };
    struct Rules {
        bool registered = false;
        bool taxBreakdown = false;  // invoice_tax_breakdown
        bool cess = false;          // tax_cess_isApplicable
        bool interState = false;
    };

    // A company with a valid GSTIN: only its documents show GST rates, the inter-state switch and
    // the tax rows.
    static bool registered(const Company& company);
    static std::vector<Row> rows(const DocumentTotals& totals, const Rules& rules);
    // The "Round Off" row shows when the switch gives an amount, or the stored document had one.
    static bool showsRoundOff(bool enabled, std::int64_t roundOffPaise, std::int64_t storedRoundOffPaise);
};

}  // namespace qv
