#pragma once

#include "domain/BankAccount.h"
#include "domain/LineItem.h"
#include "pdf/documents/DocFigures.h"

#include <QString>

#include <optional>
#include <vector>

namespace qv {

// What one document's totals block shows: the bank area, the tax summary rows and the amount rows.
struct TotalsContent {
    DocFigures figures{};
    const std::vector<LineItem>* lines = nullptr;  // for the common-rate suffixes

    // Bank area on the left; a challan has none and its tax rows take the whole width.
    bool bankArea = true;
    std::optional<BankAccount> bank{};
    bool showBankDetails = false;
    bool showUpiIdLine = false;
    bool showUpiQr = false;

    // Tax summary rows.
    bool firstRowTaxable = false;       // "Taxable Amount:" instead of "Subtotal:"
    bool taxableAfterDiscount = false;  // "Taxable Amount:" after the discount row
    bool discountAsMinusPrefix = false; // "- ₹50.00" (notes) instead of the negative amount
    bool taxRows = false;               // per-tax rows or "Total Tax:"
    bool taxBreakdown = false;
    bool cessApplicable = false;
    bool interState = false;
    bool showRoundOff = true;

    // Amount rows after the first ("Amount in Words", "Total Amount:").
    std::optional<std::pair<QString, std::int64_t>> paidRow{};  // "Amount Paid:" or the advance
    bool ruleRow = false;
    std::optional<std::int64_t> balance{};
};

}  // namespace qv
