#pragma once

#include "base/Decimal.h"
#include "domain/Item.h"
#include "domain/Party.h"

#include <cstdint>
#include <string>

namespace qv::test {

// The masters the two-machine tests trade in: a customer in Delhi, and a product taxed at 18%.
// Only the fields a case tells apart are asked for; the rest are one business's.
struct SyncMasters {
    static Party customer(const std::string& companyId, const std::string& name, const std::string& mobile) {
        Party fields;
        fields.companyId = companyId;
        fields.partyName = name;
        fields.partyType = "Customer";
        fields.mobile = mobile;
        fields.billingState = fields.shippingState = "Delhi";
        fields.billingPincode = fields.shippingPincode = std::string("110005");
        return Party::create(fields);
    }

    struct Product {
        std::string name;
        std::string code;
        std::string unit;
        std::int64_t salePaise = 0;
        std::int64_t purchasePaise = 0;
        Decimal openingStock{};
    };
    static Item product(const std::string& companyId, const Product& product) {
        Item fields;
        fields.companyId = companyId;
        fields.itemName = product.name;
        fields.itemType = "Product";
        fields.itemCode = product.code;
        fields.baseUnit = product.unit;
        fields.salePrice = product.salePaise;
        fields.purchasePrice = product.purchasePaise;
        fields.gstCategory = "GST_18";
        fields.gstRate = 1800;
        fields.openingStock = product.openingStock;
        return Item::create(fields);
    }
};

}  // namespace qv::test
