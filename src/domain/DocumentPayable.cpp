/*
 * Moves the three closing amounts of a document between the struct and its row map. An absent or
 * unreadable amount reads as 0, and nothing is recomputed from the others.
 */
#include "domain/DocumentPayable.h"

#include "domain/JsonRead.h"

namespace qv {

void DocumentPayable::readPayable(const Json& m) {
    roundOffPaise = JsonRead::lenientInt(m, "round_off_paise");
    grandTotalPaise = JsonRead::lenientInt(m, "grand_total_paise");
    payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
}

void DocumentPayable::writePayable(Json& j) const {
    j["round_off_paise"] = roundOffPaise;
    j["grand_total_paise"] = grandTotalPaise;
    j["payable_amount_paise"] = payableAmountPaise;
}

}  // namespace qv
