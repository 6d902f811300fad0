#pragma once

#include <string_view>

namespace qv {

// The account codes the books post to by code. The system accounts come with every company's
// seeded chart of accounts; a party's own account carries the receivable or payable code. An
// expense category's account is coded from its name (CommonUtil::normalizeCode) and has no
// constant here.
class AccountCode {
public:
    static constexpr std::string_view cash = "CASH";
    static constexpr std::string_view bank = "BANK";
    static constexpr std::string_view stock = "STOCK";
    static constexpr std::string_view stockAdjustment = "STOCK_ADJ";
    static constexpr std::string_view costOfGoodsSold = "COGS";
    static constexpr std::string_view gstInput = "GST_INPUT";
    static constexpr std::string_view gstOutput = "GST_OUTPUT";
    static constexpr std::string_view roundOff = "ROUND_OFF";
    static constexpr std::string_view sale = "SALE";
    static constexpr std::string_view saleAdjustment = "SALE_ADJ";
    static constexpr std::string_view purchaseAdjustment = "PURCHASE_ADJ";
    static constexpr std::string_view customerAdvance = "CUST_ADVANCE";
    static constexpr std::string_view supplierAdvance = "SUP_ADVANCE";
    static constexpr std::string_view openingBalanceEquity = "OPENING_BAL_EQ";
    // A customer's own account (accounts receivable) and a supplier's (accounts payable).
    static constexpr std::string_view receivable = "AR";
    static constexpr std::string_view payable = "AP";
};

}  // namespace qv
