#pragma once

#include "db/DbSession.h"
#include "services/invoices/InvoiceDraft.h"

namespace qv {

// Saves an invoice as a draft: the credit-limit question for a sale, the open year of its date, a
// number from the server for a cash-party invoice that has none yet, and the header with its lines
// in one transaction. Works offline except for that number. Runs on any thread; never throws: a
// failure comes back as the outcome's message ("Failed: ...", the database's own text told plainly) and writes nothing.
class InvoiceSaving {
public:
    static InvoiceActionResult run(const InvoiceDraft& draft, const ConfirmQuestion& confirm);

    static constexpr const char* kPostedCannotChange = "Posted invoice cannot be modified";

    // The draft row of the document on `session`: fails when the stored row was posted meanwhile
    // (`postedMessage`) or deleted (DocumentTable::kDeletedElsewhere), true when a row exists.
    // Read before anything is asked of the server, and again inside the transaction that writes.
    static bool requireDraftRow(DbSession& session, const Invoice& record, const char* postedMessage);
};

}  // namespace qv
