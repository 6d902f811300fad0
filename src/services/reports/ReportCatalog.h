#pragma once

#include "services/reports/ReportDefinition.h"

#include <optional>
#include <string>

namespace qv {

// The book reports the reports hub shows, by key ("sales", "purchase", "stock", "trialBalance",
// "balanceSheet", "pnl", "receivable", "payable", "customerLedger", "supplierLedger"), each
// described for the report screen. Nothing for any other key.
class ReportCatalog {
public:
    static std::optional<ReportDefinition> spec(const std::string& key);
};

}  // namespace qv
