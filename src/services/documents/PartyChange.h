#pragma once

#include "domain/LineItem.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/PartyBinding.h"

#include <vector>

namespace qv {

// A change of a document's parties that may move it across the state border: the lines are
// retaxed (CGST+SGST against IGST) only when the side really changed, so a change that keeps the
// side leaves every line as it was.
class PartyChange {
public:
    template <class Change>
    static void retaxing(const PartyBinding& parties, std::vector<LineItem>& lines, Change&& change) {
        const bool wasInterState = parties.isInterState();
        change();
        const bool now = parties.isInterState();
        if (now == wasInterState) return;
        for (LineItem& line : lines) line = DocumentTax::retaxLine(line, now);
    }
};

}  // namespace qv
