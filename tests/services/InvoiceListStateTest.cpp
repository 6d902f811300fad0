/*
 * Tests two decisions behind the document lists: when an invoice counts as overdue, and the words
 * shown at the end of each list.
 */
#include "base/LocalTime.h"
#include "services/invoices/InvoiceListState.h"
#include "services/notes/NoteListState.h"
#include "services/orders/OrderListState.h"
#include "services/quotations/QuotationListState.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// The due time is stored as a moment, here noon on 31 March, but the whole local day counts: the
// invoice is still on time at 23:59:59.999 and overdue from midnight on 1 April. The time zone is
// fixed because it decides when that midnight falls.
TEST(InvoiceListStateTest, AnInvoiceIsOverdueOnlyAfterItsDueDaysLocalEnd) {
    const ScopedTimeZone zone("Asia/Kolkata");
    const std::int64_t dueNoon = LocalTime::at(2026, 3, 31, 12);
    const std::int64_t nextDay = LocalTime::at(2026, 4, 1);
    struct Case {
        std::int64_t now;
        bool overdue;
        const char* what;
    };
    // The pair at nextDay - 1 and nextDay pins the change to a single millisecond.
    for (const Case& c : {Case{LocalTime::at(2026, 3, 31), false, "the due day's first moment"},
                          Case{dueNoon + 1000, false, "later on the due day than the stored time"},
                          Case{nextDay - 1, false, "the due day's last millisecond"},
                          Case{nextDay, true, "the next day's first moment"},
                          Case{LocalTime::at(2026, 12, 31, 23, 59), true, "months later"},
                          Case{LocalTime::at(2026, 3, 30, 23, 59), false, "the day before"}}) {
        EXPECT_EQ(InvoiceListState::isOverdue(c.now, dueNoon), c.overdue) << c.what;
    }
}

// The lists speak of their documents in words, never in the stored kind codes.
TEST(InvoiceListStateTest, ListTextsNameTheKindInWords) {
    // Nothing is loaded first: the text depends on the kind code given at construction, which
    // picks between the two wordings of one class.
    EXPECT_EQ(InvoiceListState("SALE", "c1").endText(), "No more Sale Invoices");
    EXPECT_EQ(InvoiceListState("PURCHASE", "c1").endText(), "No more Purchase Invoices");
    EXPECT_EQ(NoteListState("CREDIT_NOTE", "c1").endText(), "No more Credit Notes");
    EXPECT_EQ(NoteListState("DEBIT_NOTE", "c1").endText(), "No more Debit Notes");
    EXPECT_EQ(OrderListState("SALE_ORDER", "c1").endText(), "No more Sale Orders");
    EXPECT_EQ(OrderListState("PURCHASE_ORDER", "c1").endText(), "No more Purchase Orders");
    EXPECT_EQ(QuotationListState("QUOTATION", "c1").endText(), "No more Quotations");
    EXPECT_EQ(QuotationListState("PROFORMA_INVOICE", "c1").endText(), "No more Proforma Invoices");
}

}  // namespace
}  // namespace qv::test
