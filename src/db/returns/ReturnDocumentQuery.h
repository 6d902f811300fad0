#pragma once

#include "db/DbSession.h"
#include "db/returns/KnownLineValues.h"
#include "db/returns/ReturnDocument.h"
#include "db/returns/ReturnPeriod.h"

#include <functional>

namespace qv {

// Reads a return's documents with their lines in one pass over the period: posted, undeleted
// invoices and notes of one side, each with its undeleted lines, ordered by date (then id).
// A document without lines is not read, as it carries nothing a return could show.
class ReturnDocumentQuery {
public:
    enum class Side { Sales, Purchases };

    // Takes each document in turn, so a long period is never held as one list.
    using Visit = std::function<void(ReturnDocument&&)>;

    // Sales: sale invoices (cancelled ones included, flagged) and the notes on sales. Purchases:
    // purchase invoices and the notes on purchases.
    static void read(DbSession& session, const ReturnPeriod& period, Side side, const Visit& visit);
    // The same documents in the same order, each with its line figures counted by SQLite instead
    // of its lines, for a return that adds up only documents' totals: a year is then one row per
    // document. A document with a line whose rate or unit is not in `known`, or that holds
    // something other than a number where an amount belongs, is read with all its lines, so that
    // what the checks say of it is what they say after `read`.
    static void readTotals(DbSession& session, const ReturnPeriod& period, Side side, const KnownLineValues& known,
                           const Visit& visit);
    // At least as many as `read` hands on (a document without lines is counted), for sizing the
    // lists that keep them: a year's lists grown one document at a time move every document
    // several times over.
    static std::int64_t countAtMost(DbSession& session, const ReturnPeriod& period, Side side);

    // The sale documents issued in the period, whatever a return files of them: invoices (the
    // cancelled apart) and notes by type, a note that only adjusts a value included.
    struct Issued {
        std::int64_t invoices = 0;
        std::int64_t cancelledInvoices = 0;
        std::int64_t creditNotes = 0;
        std::int64_t debitNotes = 0;
    };
    static Issued countIssuedSales(DbSession& session, const ReturnPeriod& period);
};

}  // namespace qv
