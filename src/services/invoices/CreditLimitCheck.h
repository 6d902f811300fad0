#pragma once

#include "services/invoices/InvoiceDraft.h"

namespace qv {

// Whether a sale may go on although it takes the customer past the credit limit: asked only when
// limit < payable + balance - received (a party without a limit has a limit of 0).
class CreditLimitCheck {
public:
    static constexpr const char* kTitle = "Credit Limit Exceeded";
    // True to go on: within the limit, no billing party, or the user said yes. Reads the party
    // and its balance in the year selected in the main window; a party that cannot be read fails.
    static bool passes(const InvoiceDraft& draft, const ConfirmQuestion& confirm);
};

}  // namespace qv
