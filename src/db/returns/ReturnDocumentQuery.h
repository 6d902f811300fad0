#pragma once

#include "db/DbSession.h"
#include "db/returns/ReturnDocument.h"
#include "db/returns/ReturnPeriod.h"

#include <vector>

namespace qv {

// Reads a return's documents with their lines in one pass over the period: posted, undeleted
// invoices and notes of one side, each with its undeleted lines, ordered by date (then id).
// A document without lines is not read, as it carries nothing a return could show.
class ReturnDocumentQuery {
public:
    // Sale invoices (cancelled ones included, flagged) and the notes on sales.
    static std::vector<ReturnDocument> sales(DbSession& session, const ReturnPeriod& period);
    // Purchase invoices and the notes on purchases.
    static std::vector<ReturnDocument> purchases(DbSession& session, const ReturnPeriod& period);
};

}  // namespace qv
