#include "base/LocalTime.h"
#include "services/invoices/InvoiceListState.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TEST(InvoiceListStateTest, AnInvoiceIsOverdueOnlyAfterItsDueDaysLocalEnd) {
    const ScopedTimeZone zone("Asia/Kolkata");
    const std::int64_t dueNoon = LocalTime::at(2026, 3, 31, 12);
    const std::int64_t nextDay = LocalTime::at(2026, 4, 1);
    struct Case {
        std::int64_t now;
        bool overdue;
        const char* what;
    };
    for (const Case& c : {Case{LocalTime::at(2026, 3, 31), false, "the due day's first moment"},
                          Case{dueNoon + 1000, false, "later on the due day than the stored time"},
                          Case{nextDay - 1, false, "the due day's last millisecond"},
                          Case{nextDay, true, "the next day's first moment"},
                          Case{LocalTime::at(2026, 12, 31, 23, 59), true, "months later"},
                          Case{LocalTime::at(2026, 3, 30, 23, 59), false, "the day before"}}) {
        EXPECT_EQ(InvoiceListState::isOverdue(c.now, dueNoon), c.overdue) << c.what;
    }
}

}  // namespace
}  // namespace qv::test
