#pragma once

#include "services/payments/PaymentEntry.h"

#include <string>

namespace qv {

// Books one checked entry: finds the open financial year of its date, asks the server for its
// voucher numbers, then lets the payment posting engine write its vouchers in one transaction, so
// a failure anywhere (a voucher number the server refused, a write) leaves nothing stored and no
// wait on the server holds the database. Blocks; screens call it on a worker.
class PaymentPosting {
public:
    struct Outcome {
        bool posted = false;
        // The refusal of a date no open year holds, meant for the date field; empty once posted.
        std::string dateError;
    };

    // Other failures throw with the reason.
    static Outcome post(const PaymentRequest& request);
};

}  // namespace qv
