#pragma once

#include "domain/Order.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/invoices/InvoiceDraft.h"

#include <optional>
#include <string>

namespace qv {

// Posts a stored draft invoice: the checks again, the order it refers to, its number (from the
// server unless it has one) and the numbers of its vouchers, then in one transaction the invoice
// as "POSTED" with its lines, its stock movements and vouchers, the party's order advance applied
// to it and the order marked invoiced or billed. Runs on any thread and never throws: a failure leaves the draft, its lines,
// the books and the order as they were and comes back as the outcome's message. A draft that is
// no longer a draft when the transaction runs is refused, so nothing is ever booked twice. A
// draft moves no stock, so the goods a sale takes out are held to the stock found at posting as
// their line entry held them (the stock may have moved since); like every refusal, before a
// number is asked. The stored row is read first of all: a draft posted meanwhile on another
// machine, and pulled, is refused as a posted one is, spending no number.
class InvoicePosting {
public:
    static constexpr const char* kYearClosed = "Financial year is not open for selected document date";
    static constexpr const char* kFailed = "Invoice posting failed";
    static constexpr const char* kAlreadyPosted = "Invoice already POSTED";

    // How an invoice of `docType` holds its lines to the stock, at line entry and at posting: a
    // sale refuses more than the stock on hand and asks before going below the minimum; a
    // purchase looks at no stock.
    static ItemEntryFlow::StockRules stockRules(const std::string& docType);

    static InvoiceActionResult run(const InvoiceDraft& draft, const ConfirmQuestion& confirm);

    // The order a reference names, when it may be invoiced by this document type; otherwise the
    // message that says why not. An empty reference names no order and is no error.
    struct OrderCheck {
        std::optional<Order> order;
        std::string error;
    };
    static OrderCheck validateOrder(const std::string& reference, const std::string& companyId,
                                    const std::string& docType, std::int64_t invoiceDate);
};

}  // namespace qv
