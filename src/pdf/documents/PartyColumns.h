#pragma once

#include "domain/DocumentParties.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/DocPdfSupport.h"

namespace qv {

// The "Billing To" and "Shipping To" columns of the documents that carry both parties (invoices,
// notes, orders, quotations), read from the party copy they share.
class PartyColumns {
public:
    static PartyColumnText billing(const DocumentParties& doc) {
        PartyColumnText column{DocPdfSupport::text(doc.partyName), {}};
        column.lines.push_back("Phone: " + DocPdfSupport::text(doc.partyMobile));
        if (doc.partyGstin && !doc.partyGstin->empty()) column.lines.push_back("GSTIN: " + DocPdfSupport::text(doc.partyGstin));
        column.addIfAny(DocPdfSupport::addressLine(doc.partyAddress, doc.partyPincode));
        return column;
    }

    // Orders and quotations print no GSTIN for the ship-to party.
    static PartyColumnText shipping(const DocumentParties& doc, const std::optional<std::string>& placeOfSupply,
                                    bool withGstin, const ClassicPage& page) {
        PartyColumnText column{DocPdfSupport::text(doc.shipPartyName), {}};
        column.lines.push_back("Phone: " + DocPdfSupport::text(doc.shipPartyMobile));
        if (withGstin && doc.shipPartyGstin && !doc.shipPartyGstin->empty()) {
            column.lines.push_back("GSTIN: " + DocPdfSupport::text(doc.shipPartyGstin));
        }
        column.addIfAny(DocPdfSupport::addressLine(doc.shipPartyAddress, doc.shipPartyPincode));
        if (auto place = page.placeOfSupplyLine(placeOfSupply, doc.shipPartyState)) column.lines.push_back(*place);
        return column;
    }
};

}  // namespace qv
