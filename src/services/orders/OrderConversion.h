#pragma once

#include "domain/Company.h"
#include "domain/Order.h"
#include "services/documents/ConfirmQuestion.h"
#include "services/documents/SaveResult.h"

#include <string>

namespace qv {

// Turns an open order into a posted invoice of its side (a sale order into a sale, a purchase
// order into a purchase) dated today: the order's parties, place of supply and lines, a number
// from the server, then in one transaction the invoice with its stock movements and vouchers, the
// party's advance applied to it through the adjustment voucher (the invoice itself records nothing
// paid, or the advance would be booked twice) and the order INVOICED or BILLED. The goods a sale
// takes out are held to the stock as posting a draft sale holds them (the minimum-stock question
// asked through `confirm`). Every refusal comes before the number is asked. Runs on any thread;
// never throws: a refusal, a "no" or a failure writes nothing and comes back as the outcome.
class OrderConversion {
public:
    // "SALE" for a sale order, "PURCHASE" for a purchase order.
    static std::string invoiceTypeOf(const std::string& orderType);
    // "Sale" or "Purchase", as the list's menu and questions name the conversion.
    static std::string sideWord(const std::string& orderType);
    static std::string question(const std::string& orderType);

    static SaveResult run(const Company& company, const Order& order, const ConfirmQuestion& confirm);
};

}  // namespace qv
