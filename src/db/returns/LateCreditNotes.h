#pragma once

#include "db/SummarySchema.h"

namespace qv {

// `gst_late_credit_note` holds every posted credit note on a sale that was issued after its
// invoice's time limit (`CreditNoteTimeLimit`), with its month, place of supply and tax. Such a
// note lowers no tax, so each row gives its tax back to its month in `gst_month_total`: the
// monthly summary then holds the tax as the returns count it, and a return reads one row per
// earlier month whatever the age of the books. Whether a note came too late follows from its own
// date and its invoice's, so triggers judge it again whenever either changes, the invoice is
// removed or arrives later (a sync pull), or the note names another invoice. A summary of a part
// of the month's supplies (`ZeroRatedMonthTotals`) gives back its part's share through its own
// triggers on the table, so that the note is judged in one place.
class LateCreditNotes {
public:
    // Created, cleared and filled with the monthly summary it corrects (`TaxMonthTotals`).
    static SummarySchema schema();
};

}  // namespace qv
