/*
 * Puts the party and the product that a billing test needs straight into a signed-up company's
 * books, without opening a form. Each function copies a plain description into the domain type,
 * passes it through that type's create, and hands the result to the database layer with the
 * company's financial year. What comes back is the domain object, so a test can go on with its
 * ids.
 */
#pragma once

#include "ScreenTestSupport.h"

#include "base/Decimal.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/PartyRepo.h"
#include "db/stock/StockBooking.h"
#include "domain/Item.h"
#include "domain/Party.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv::test {

// A party as the party form stores it, for the billing editors' tests.
struct BillingParty {
    std::string name;
    std::string mobile;
    std::string gstin;  // empty: unregistered
    std::string state;
    std::optional<std::int64_t> creditLimit;  // paise; none: every sale on credit asks whether to go on
    std::string type = "Customer";
    std::optional<std::string> pincode{};
};

// A stocked product as the item form stores it.
struct BillingItem {
    std::string name;
    std::string code;
    std::int64_t salePaise = 0;  // bought at half of it
    std::string openingStock;
    std::int64_t gstRate = 1800;  // basis points
    std::optional<std::string> discountType{};
    std::optional<std::string> packUnit{};
    std::int64_t packSize = 0;
    std::optional<std::string> hsn{};
};

class BillingMasters {
public:
    static Party addParty(const SignedUpCompany& c, const BillingParty& party) {
        Party fields;
        fields.companyId = c.company.companyId;
        fields.partyName = party.name;
        fields.partyType = party.type;
        fields.mobile = party.mobile;
        // An empty GSTIN leaves the field unset instead of setting it to an empty string.
        if (!party.gstin.empty()) fields.gstin = party.gstin;
        fields.billingState = party.state;
        fields.shippingState = party.state;
        fields.billingPincode = party.pincode;
        fields.shippingPincode = party.pincode;
        fields.openingBalance = 0;
        fields.creditLimit = party.creditLimit;
        AccountCacheService::instance().load(c.company.companyId);
        return PartyRepo::insertCustomer(Party::create(fields), c.fyId, "OB/" + party.mobile);
    }

    static Item addItem(const SignedUpCompany& c, const BillingItem& item) {
        Item fields;
        fields.companyId = c.company.companyId;
        fields.itemName = item.name;
        fields.itemType = "Product";
        fields.itemCode = item.code;
        fields.itemHSN = item.hsn;
        fields.baseUnit = std::string("Piece");
        fields.packUnit = item.packUnit;
        fields.packSize = item.packSize;
        fields.salePrice = item.salePaise;
        // Whole paise: 200 gives 100, and an odd 201 gives 100 as well.
        fields.purchasePrice = item.salePaise / 2;
        // 1800 basis points become GST_18; the division drops a fraction, so 1250 would give
        // GST_12 while gstRate keeps 1250.
        fields.gstCategory = "GST_" + std::to_string(item.gstRate / 100);
        fields.gstRate = item.gstRate;
        fields.discountType = item.discountType;
        // The text has to be a number: an opening stock left empty reaches the parser as it is,
        // not as zero.
        fields.openingStock = Decimal::parseOrThrow(item.openingStock);
        const Item stored = Item::create(fields);
        StockBooking::insertProduct(stored, c.fyId, "OB/" + item.code);
        return stored;
    }
};

}  // namespace qv::test
