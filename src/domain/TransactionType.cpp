/*
 * Keeps the code, label and number prefix of each voucher type in one constant table and answers
 * lookups in both directions. From a type to its texts, the enum value is the row index, so
 * nothing is searched. From a code to its texts or type, the rows are compared with the code. The
 * two code lookups differ in their fallback: fromTypeCode trims and ends in journal, while words
 * compares the text as given and hands it back when no row has it.
 */
#include "domain/TransactionType.h"

#include <array>
#include <ostream>

#include "base/AppLogger.h"
#include "domain/EnumTable.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

using T = TransactionType;

struct TransactionTypeRow {
    T::Value value;
    std::string_view name;
    std::string_view code;
    std::string_view label;
    std::string_view prefix;
};

// A new type needs its row at the same position as in the enum, and the array size raised with it.
// A code cannot be derived from the name: goodsReceiptNote is GRN and stockAdjustment is
// STOCK_ADJ.
constexpr std::array<TransactionTypeRow, 23> kTransactionTypeRows{{
    {T::journal, "journal", "JOURNAL", "Journal", "JV"},
    {T::paymentReceived, "paymentReceived", "PAYMENT_RECEIVED", "Payment Received", "RV"},
    {T::paymentOut, "paymentOut", "PAYMENT_OUT", "Payment Out", "PV"},
    {T::receipt, "receipt", "RECEIPT", "Receipt", "RCT"},
    {T::contra, "contra", "CONTRA", "Contra", "CN"},
    {T::sale, "sale", "SALE", "Sale", "INV"},
    {T::saleOrder, "saleOrder", "SALE_ORDER", "Sale Order", "SO"},
    {T::creditNote, "creditNote", "CREDIT_NOTE", "Credit Note", "CRN"},
    {T::purchaseOrder, "purchaseOrder", "PURCHASE_ORDER", "Purchase Order", "PO"},
    {T::purchase, "purchase", "PURCHASE", "Purchase", "PUR"},
    {T::debitNote, "debitNote", "DEBIT_NOTE", "Debit Note", "DBN"},
    {T::deliveryChallan, "deliveryChallan", "DELIVERY_CHALLAN", "Delivery Challan", "DC"},
    {T::goodsReceiptNote, "goodsReceiptNote", "GRN", "Goods Receipt Note", "GRN"},
    {T::adjustment, "adjustment", "ADJUSTMENT", "Adjustment", "ADJ"},
    {T::advanceReceived, "advanceReceived", "ADVANCE_RECEIVED", "Advance Received", "ADV-R"},
    {T::advanceReversed, "advanceReversed", "ADVANCE_REVERSED", "Advance Reversed", "ADV-RV"},
    {T::advancePaid, "advancePaid", "ADVANCE_PAID", "Advance Paid", "ADV-P"},
    {T::advanceAdjusted, "advanceAdjusted", "ADVANCE_ADJUSTED", "Advance Adjusted", "ADV-A"},
    {T::stockAdjustment, "stockAdjustment", "STOCK_ADJ", "Stock Adjustment", "SA"},
    {T::expenses, "expenses", "EXPENSES", "Expenses", "EXP"},
    {T::proformaInvoice, "proformaInvoice", "PROFORMA_INVOICE", "Proforma Invoice", "PI"},
    {T::quotation, "quotation", "QUOTATION", "Quotation", "QT"},
    {T::openingBalance, "openingBalance", "OPENING_BALANCE", "Opening Balance", "OB"},
}};
// rowOf indexes by enum value, so the rows must stand in enum order; two swapped rows would give
// each type the other's code and prefix.
static_assert(EnumTable::inDeclarationOrder(kTransactionTypeRows));

const TransactionTypeRow& rowOf(TransactionType value) { return kTransactionTypeRows[value.index()]; }

}  // namespace

std::string_view TransactionType::name() const { return rowOf(*this).name; }
std::string_view TransactionType::code() const { return rowOf(*this).code; }
std::string_view TransactionType::label() const { return rowOf(*this).label; }
std::string_view TransactionType::prefix() const { return rowOf(*this).prefix; }

std::string TransactionType::toString() const {
    return std::string(code()) + " - " + std::string(label());
}

const std::vector<TransactionType>& TransactionType::values() {
    // Built on the first call and shared by reference afterwards; initialisation of a
    // function-local static is thread-safe.
    static const std::vector<TransactionType> all = EnumTable::allValues<TransactionType>(kTransactionTypeRows);
    return all;
}

TransactionType TransactionType::fromTypeCode(std::string_view text) {
    // Every candidate is logged so a voucher listed under the wrong type can be traced to its code.
    AppLogger::i("CODE " + std::string(text), "TransactionType");
    const std::string_view code = TextUtil::trim(text);
    // Blank text equals no code, so it ends as journal just like an unknown code; the caller
    // cannot tell either from a genuine JOURNAL.
    return EnumTable::firstMatch<TransactionType>(kTransactionTypeRows,
                                                  [&](const TransactionTypeRow& row) {
                                                      AppLogger::i("u.code " + std::string(row.code),
                                                                   "TransactionType");
                                                      return row.code == code;
                                                  })
        .value_or(journal);
}

std::string TransactionType::words(std::string_view code) {
    for (const TransactionTypeRow& row : kTransactionTypeRows) {
        // Compared without trimming: "SALE " comes back unchanged here, while fromTypeCode reads
        // it as sale.
        if (row.code == code) return std::string(row.label);
    }
    return std::string(code);
}

std::ostream& operator<<(std::ostream& out, TransactionType value) { return out << value.toString(); }

}  // namespace qv
