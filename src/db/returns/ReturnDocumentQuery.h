#pragma once

#include "db/DbSession.h"
#include "db/returns/ReturnDocument.h"
#include "db/returns/ReturnPeriod.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Reads a return's documents in one pass over the period: posted, undeleted invoices and notes of
// one side, ordered by date (then id), each with what it needs of its undeleted lines. A document
// without lines is not read, as it carries nothing a return could show.
//
// With lines, every line is read (what the HSN summary and the portal's items are made of).
// Without them, the database adds the lines up per document and hands over only the counts and
// the shared category, and the lines of just those documents whose lines name a rate or unit
// outside `known` (so the return can name them) or hold text where an amount belongs (so the
// read fails as it does with lines).
class ReturnDocumentQuery {
public:
    enum class Side { Sales, Purchases };

    // The GST rates (hundredths of a percent) and unit labels the tax tables know.
    struct Known {
        std::vector<std::int64_t> rates;
        std::vector<std::string> units;
    };

    // Sales: sale invoices (cancelled ones included, flagged) and the notes on sales. Purchases:
    // purchase invoices and the notes on purchases.
    static std::vector<ReturnDocument> withLines(DbSession& session, const ReturnPeriod& period, Side side);
    static std::vector<ReturnDocument> summed(DbSession& session, const ReturnPeriod& period, Side side,
                                              const Known& known);
};

}  // namespace qv
