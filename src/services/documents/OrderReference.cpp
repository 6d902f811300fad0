/*
 * Looks up an order by its typed number and copies it into the document being edited. `read` only
 * gathers data and never touches the editor; `apply` changes the editor and relies on
 * `lookup.order` to tell whether anything was found.
 */
#include "services/documents/OrderReference.h"

#include "base/AppLogger.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/OrderRepo.h"
#include "db/masters/PartyRepo.h"
#include "domain/TextUtil.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/DocumentEditorCore.h"

namespace qv {

OrderReference::Lookup OrderReference::read(const std::string& text, const Company& company,
                                            const std::string& partyType, std::int64_t documentDate,
                                            const char* caller) {
    Lookup lookup;
    lookup.text = std::string(TextUtil::trim(text));
    if (lookup.text.empty()) return lookup;
    try {
        auto order = OrderRepo::getOrderByNumber(lookup.text, company.companyId, documentDate);
        if (!order) return lookup;
        lookup.party = PartyRepo::getCustomerById(order->partyId.value_or(""), partyType, company.companyId);
        lookup.lines = DocumentLines::getLineItems(order->orderEntryId, order->orderType, company.companyId);
        // Moved last, since the party and line reads above still use `order`.
        lookup.order = std::move(order);
    } catch (const std::exception& e) {
        AppLogger::i(std::string("Ref lookup failed: ") + e.what(), caller);
        // A fresh result drops a party read before the failure, so an order is taken whole or not
        // at all.
        return Lookup{lookup.text, std::nullopt, std::nullopt, {}};
    }
    return lookup;
}

bool OrderReference::apply(DocumentEditorCore& core, const Lookup& lookup) {
    // An answer to a text the field no longer holds is stale; a number of no order changes nothing.
    if (lookup.text.empty() || TextUtil::trim(core.refNo) != lookup.text || !lookup.order) return false;
    const Order& order = *lookup.order;
    core.copyParties(DocumentParty::billingOf(order), DocumentParty::shippingOf(order), lookup.party,
                     order.placeOfSupply, order.igstPaise > 0);
    // The order's lines replace those already entered; they are retaxed after the parties are
    // copied, because that step receives the order's tax side.
    core.lines.clear();
    for (const LineItem& line : lookup.lines) core.lines.push_back(DocumentTax::retaxLine(line, core.isInterState()));
    return true;
}

}  // namespace qv
