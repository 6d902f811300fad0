#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

class Txn;
struct Item;

// The entries that value stock outside documents: an item's opening stock (a movement and an
// "OPENING_BALANCE" voucher against OPENING_BAL_EQ) and a manual adjustment (a movement and a
// "STOCK_ADJ" voucher). The vouchers book only against accounts the company has.
class StockBooking {
public:
    // Stores a new item and, with opening stock, its movement and an "OPENING_BALANCE" voucher
    // numbered `voucherNo` in year `fyId`; all or nothing.
    static void insertProduct(const Item& item, const std::string& fyId, const std::string& voucherNo);
    // A new item as the item form creates it: the company's open year, then a number for its
    // opening voucher from the server (asked whether or not the stock has a value), then
    // insertProduct. Any failure stores nothing.
    static void insertNewItem(const Item& item);

    // `adjustment` holds "quantity" (signed decimal) and "doc_date" (ms). Writes the movement and,
    // when it has a value, a "STOCK_ADJ" voucher numbered by the server (asked before the
    // transaction opens); all or nothing.
    static void adjustStock(const Item& item, const Json& adjustment, const std::string& fyId);

    // The pieces the workbook import books with, on the caller's transaction.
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
