#pragma once

#include "base/Json.h"
#include "domain/JsonRead.h"

namespace qv {

// The round-off, grand total and payable amount that invoices, notes, orders and quotations carry
// after their shared amounts, under the same keys and in the same column order.
class DocTotals {
public:
    template <class Doc>
    static void read(Doc& d, const Json& m) {
        d.roundOffPaise = JsonRead::lenientInt(m, "round_off_paise");
        d.grandTotalPaise = JsonRead::lenientInt(m, "grand_total_paise");
        d.payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
    }

    template <class Doc>
    static void write(const Doc& d, Json& j) {
        j["round_off_paise"] = d.roundOffPaise;
        j["grand_total_paise"] = d.grandTotalPaise;
        j["payable_amount_paise"] = d.payableAmountPaise;
    }
};

}  // namespace qv
