#pragma once

#include "domain/Company.h"
#include "domain/Party.h"
#include "services/documents/DocumentParty.h"

#include <optional>
#include <string>

namespace qv {

// The billing and shipping parties of a document editor and the place of supply they decide.
// While the document does not ship to a different party the shipping copy follows the billing
// copy; the place of supply comes from the party bound last (its GSTIN, else its shipping state,
// else the company's own state). Callers retax their lines when `isInterState` changes.
class PartyBinding {
public:
    enum class Field { Name, Mobile, Gstin, Address, Pincode, State };

    explicit PartyBinding(Company company);

    const DocumentParty& bill() const { return bill_; }
    const DocumentParty& ship() const { return ship_; }
    const std::optional<std::string>& billPartyAccountId() const { return billPartyAccountId_; }
    const std::optional<std::string>& billPartyType() const { return billPartyType_; }
    const std::optional<std::string>& placeOfSupply() const { return placeOfSupply_; }
    bool isInterState() const { return isInterState_; }
    bool shipToDifferentParty() const { return shipToDifferentParty_; }

    // A party picked for billing: its copy, its ledger account and type; the shipping copy and
    // the place of supply follow unless a different shipping party is chosen.
    void bindBilling(const Party& party);
    // A party picked for shipping: its copy (shipping address) and the place of supply.
    void bindShipping(const Party& party);
    // A typed billing text (the cash party's); copied to the shipping side, the place of supply
    // unchanged.
    void setBillingField(Field field, const std::string& text);
    void setShippingField(Field field, const std::string& text);
    // Ticking keeps the shipping copy (the billing party's until another is picked for shipping)
    // and stops it following the billing party; unticking empties it, lets it follow the billing
    // party again and takes the place of supply from the billing party.
    void setShipToDifferentParty(bool different);
    // Empties both parties (the note editor's mode switch).
    void clearParty();

    // A stored document's copies, as stored: the place of supply as stored, inter-state from its
    // stored IGST. `party` is the billing party when it could still be read.
    void restore(const DocumentParty& bill, const DocumentParty& ship,
                 const std::optional<std::string>& placeOfSupply, bool interState,
                 bool shipToDifferentParty, const std::optional<Party>& party);
    // The same for a stored invoice or note: its copies and place of supply as stored, inter-state
    // when it carries IGST, a different shipping party when the two ids differ.
    template <class Doc>
    void restoreFrom(const Doc& doc, const std::optional<Party>& party) {
        restore(DocumentParty::billingOf(doc), DocumentParty::shippingOf(doc), doc.placeOfSupply, doc.igstPaise > 0,
                doc.partyId != doc.shipPartyId, party);
    }
    void setInterState(bool interState) { isInterState_ = interState; }
    void setPlaceOfSupply(const std::optional<std::string>& code) { placeOfSupply_ = code; }

    static DocumentParty billingCopy(const Party& party);
    static DocumentParty shippingCopy(const Party& party);

private:
    Company company_;
    DocumentParty bill_;
    DocumentParty ship_;
    std::optional<Party> billParty_;
    std::optional<std::string> billPartyAccountId_;
    std::optional<std::string> billPartyType_;
    std::optional<std::string> placeOfSupply_;
    bool isInterState_ = false;
    bool shipToDifferentParty_ = false;

    void followBilling();
    void supplyFrom(const std::optional<std::string>& gstin, const std::optional<std::string>& shippingState);
    static std::string& fieldOf(DocumentParty& party, Field field);
};

}  // namespace qv
