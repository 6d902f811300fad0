/*
 * Keeps the billing and shipping copies of a document and derives the place of supply and the
 * inter-state flag from the bound party. Binding and unticking the different-party choice go
 * through `supplyFrom`, which sets both values together, while `restore` and the setters write
 * them directly. The full billing party is kept beside its copy, because the copy holds only the
 * billing address and unticking needs the shipping state.
 */
#include "services/documents/PartyBinding.h"

#include "domain/CommonUtil.h"

#include <utility>

namespace qv {

PartyBinding::PartyBinding(Company company) : company_(std::move(company)) {}

DocumentParty PartyBinding::billingCopy(const Party& party) {
    DocumentParty copy;
    copy.partyId = party.partyId;
    copy.name = party.partyName;
    copy.mobile = party.mobile;
    copy.gstin = party.gstin.value_or("");
    copy.address = party.billingAdd.value_or("");
    copy.pincode = party.billingPincode.value_or("");
    copy.state = party.billingState.value_or("");
    copy.isCash = CommonUtil::isCashCustomer(party);
    return copy;
}

// Name, mobile, GSTIN and cash flag are the same as in the billing copy; only the address, pincode
// and state differ, and they stay empty when the party has no shipping address.
DocumentParty PartyBinding::shippingCopy(const Party& party) {
    DocumentParty copy = billingCopy(party);
    copy.address = party.shippingAdd.value_or("");
    copy.pincode = party.shippingPincode.value_or("");
    copy.state = party.shippingState.value_or("");
    return copy;
}

void PartyBinding::bindBilling(const Party& party) {
    bill_ = billingCopy(party);
    billParty_ = party;
    billPartyAccountId_ = party.accountId;
    billPartyType_ = party.partyType;
    // The account and type above belong to the billing party and are set in either case; the
    // shipping copy and the tax stay with the party picked for shipping.
    if (shipToDifferentParty_) return;
    followBilling();
    supplyFrom(party.gstin, party.shippingState);
}

void PartyBinding::bindShipping(const Party& party) {
    ship_ = shippingCopy(party);
    supplyFrom(party.gstin, party.shippingState);
}

void PartyBinding::setBillingField(Field field, const std::string& text) {
    fieldOf(bill_, field) = text;
    if (!shipToDifferentParty_) followBilling();
}

void PartyBinding::setShippingField(Field field, const std::string& text) { fieldOf(ship_, field) = text; }

void PartyBinding::setShipToDifferentParty(bool different) {
    // Setting the same value again must do nothing, or a repeated "false" would work out a
    // restored place of supply anew.
    if (different == shipToDifferentParty_) return;
    shipToDifferentParty_ = different;
    if (different) return;
    // Back to one party: the shipping copy and the tax follow the billing party again, so the
    // document never ships to one state while it is taxed for another.
    ship_.clear();
    followBilling();
    if (billParty_) {
        supplyFrom(billParty_->gstin, billParty_->shippingState);
    } else if (bill_.partyId) {
        // A restored document whose party could not be read has only its copy, so the billing
        // state stands in for the shipping state.
        supplyFrom(bill_.gstin, bill_.state);
    }
}

// The place of supply, the inter-state flag and the different-party choice stay as they are.
void PartyBinding::clearParty() {
    bill_.clear();
    ship_.clear();
    billParty_.reset();
    billPartyAccountId_.reset();
    billPartyType_.reset();
}

void PartyBinding::restore(const DocumentParty& bill, const DocumentParty& ship,
                           const std::optional<std::string>& placeOfSupply, bool interState,
                           bool shipToDifferentParty, const std::optional<Party>& party) {
    bill_ = bill;
    ship_ = ship;
    placeOfSupply_ = placeOfSupply;
    isInterState_ = interState;
    shipToDifferentParty_ = shipToDifferentParty;
    billParty_ = party;
    billPartyAccountId_ = party ? party->accountId : std::nullopt;
    billPartyType_ = party ? std::optional<std::string>(party->partyType) : std::nullopt;
    // The cash flag is taken from the party as read now, over the one in the stored copy.
    if (party) bill_.isCash = CommonUtil::isCashCustomer(*party);
}

void PartyBinding::followBilling() {
    // The shipping side keeps its own cash flag across the copy.
    const bool shipIsCash = ship_.isCash;
    ship_.copyTextsFrom(bill_);
    ship_.isCash = shipIsCash;
}

void PartyBinding::supplyFrom(const std::optional<std::string>& gstin,
                              const std::optional<std::string>& shippingState) {
    placeOfSupply_ = CommonUtil::computeStateCode(gstin, shippingState, &company_);
    // Needs the place of supply just worked out, so the two lines cannot be swapped.
    isInterState_ = CommonUtil::isInterState(gstin, placeOfSupply_, &company_);
}

std::string& PartyBinding::fieldOf(DocumentParty& party, Field field) {
    switch (field) {
        case Field::Name: return party.name;
        case Field::Mobile: return party.mobile;
        case Field::Gstin: return party.gstin;
        case Field::Address: return party.address;
        case Field::Pincode: return party.pincode;
        case Field::State: break;
    }
    return party.state;
}

}  // namespace qv
