#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A voucher or document type. Vouchers keep the code in `transaction_type`; documents use the
// same codes ("SALE", "CREDIT_NOTE" ...).
class TransactionType {
public:
    enum Value : std::uint8_t {
        journal, paymentReceived, paymentOut, receipt, contra, sale, saleOrder, creditNote,
        purchaseOrder, purchase, debitNote, deliveryChallan, goodsReceiptNote, adjustment,
        advanceReceived, advanceReversed, advancePaid, advanceAdjusted, stockAdjustment, expenses,
        proformaInvoice, quotation, openingBalance
    };

    constexpr TransactionType(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    std::string_view code() const;
    std::string_view label() const;
    // The number prefix of a voucher of this type ("RV", "JV" ...).
    std::string_view prefix() const;
    // "SALE - Sale"
    std::string toString() const;

    static const std::vector<TransactionType>& values();
    // The type whose code equals the trimmed text exactly (case-sensitive); journal otherwise.
    static TransactionType fromTypeCode(std::string_view text);
    // What a person reads for a stored code ("Payment Received" for "PAYMENT_RECEIVED"); a code of
    // no known type as it stands, so nothing stored is ever hidden.
    static std::string words(std::string_view code);

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, TransactionType value);

// A stored kind code against a type, so that code reads `docType == TransactionType::sale` and a
// misspelt code cannot compile.
inline bool operator==(std::string_view code, TransactionType type) {
    return code == type.code();
}

}  // namespace qv
