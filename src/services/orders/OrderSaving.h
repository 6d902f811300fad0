#pragma once

#include "services/documents/SaveResult.h"
#include "services/orders/OrderDraft.h"

namespace qv {

// Saves an order: the company's open year, a number from the server for a new order, then in one
// transaction the header, its lines and (for a new order) the voucher of its advance. A change to
// a stored order needs no connection and books nothing: its advance stays as first booked, and a
// stored order whose status moved on meanwhile (invoiced, or changed from the list) is refused
// whole. Runs on any thread; never throws: a failure writes nothing and comes back as the
// outcome's message ("Order save failed: ..."), with any number issued on the way.
class OrderSaving {
public:
    static constexpr const char* kSaved = "Order successfully saved";
    static constexpr const char* kFailed = "Order save failed";

    static SaveResult run(const OrderDraft& draft);
};

}  // namespace qv
