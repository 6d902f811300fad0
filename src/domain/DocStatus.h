#pragma once

#include "base/Json.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

// The notes, status, payment mode and place of supply of invoices, notes and quotations, in the
// column order they share; a quotation has no payment mode and skips it. Orders keep their own
// order of these keys and read their status leniently, so they do not use this.
class DocStatus {
public:
    template <class Doc>
    static void read(Doc& d, const Json& m) {
        d.notes = JsonRead::optionalText(m, "notes");
        d.status = DocFields::strictText(m, "status");
        if constexpr (requires { d.paymentMode; }) d.paymentMode = JsonRead::optionalText(m, "payment_mode");
        d.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    }

    template <class Doc>
    static void write(const Doc& d, Json& j) {
        j["notes"] = DocFields::orNull(d.notes);
        j["status"] = d.status;
        if constexpr (requires { d.paymentMode; }) j["payment_mode"] = DocFields::orNull(d.paymentMode);
        j["place_of_supply"] = DocFields::orNull(d.placeOfSupply);
    }
};

}  // namespace qv
