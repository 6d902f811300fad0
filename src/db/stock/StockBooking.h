#pragma once

#include <cstdint>
#include <string>

namespace qv {

class Txn;
struct Item;

// The entries that value stock outside documents: an item's opening stock (a movement and an
// "OPENING_BALANCE" voucher against OPENING_BAL_EQ) and the voucher of a manual adjustment. Both
// run on the caller's transaction and book only against accounts the company has.
class StockBooking {
public:
    // The "STOCK" movement of the item's opening stock at its purchase price; its amount in paise.
    static std::int64_t openingMovement(Txn& txn, const Item& item, std::int64_t now);
    // Dr STOCK, Cr OPENING_BAL_EQ for `amountPaise` (> 0), dated `now`.
    static void openingVoucher(Txn& txn, const Item& item, const std::string& fyId, const std::string& voucherNo,
                               std::int64_t amountPaise, std::int64_t now);
    // Dr STOCK / Cr STOCK_ADJ for an increase, the other way round for a decrease.
    static void adjustmentVoucher(Txn& txn, const std::string& companyId, const std::string& fyId,
                                  const std::string& voucherNo, std::int64_t amountPaise, bool increase,
                                  std::int64_t date);
};

}  // namespace qv
