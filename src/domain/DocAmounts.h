#pragma once

#include "base/Json.h"
#include "domain/JsonRead.h"

namespace qv {

// The subtotal, discount, tax and taxable amounts that every document header carries under the same
// keys and members, in the column order the document tables share.
class DocAmounts {
public:
    template <class Doc>
    static void read(Doc& d, const Json& m) {
        d.subtotalPaise = JsonRead::lenientInt(m, "subtotal_paise");
        d.discountPaise = JsonRead::lenientInt(m, "discount_paise");
        d.cgstPaise = JsonRead::lenientInt(m, "cgst_paise");
        d.sgstPaise = JsonRead::lenientInt(m, "sgst_paise");
        d.igstPaise = JsonRead::lenientInt(m, "igst_paise");
        d.cessPaise = JsonRead::lenientInt(m, "cess_paise");
        d.taxableAmountPaise = JsonRead::lenientInt(m, "taxable_amount_paise");
    }

    template <class Doc>
    static void write(const Doc& d, Json& j) {
        j["subtotal_paise"] = d.subtotalPaise;
        j["discount_paise"] = d.discountPaise;
        j["cgst_paise"] = d.cgstPaise;
        j["sgst_paise"] = d.sgstPaise;
        j["igst_paise"] = d.igstPaise;
        j["cess_paise"] = d.cessPaise;
        j["taxable_amount_paise"] = d.taxableAmountPaise;
    }
};

}  // namespace qv
