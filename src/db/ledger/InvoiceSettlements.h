#pragma once

#include "db/SummarySchema.h"

#include <string>

namespace qv {

// What has been settled on each invoice, per party: the local table `invoice_settlement`, one row
// per (company, the invoice's year, document number, party account) that a live voucher naming the
// invoice (`InvoiceReference`) touches with a party leg, whatever the voucher's own year. It holds
// - `sale_legs` / `purchase_legs`: party legs of SALE / PURCHASE vouchers naming the number (an
//   invoice of the party's);
// - `received_paise` / `credit_note_paise`: the party legs' credits on PAYMENT_RECEIVED /
//   CREDIT_NOTE vouchers; `paid_paise` / `debit_note_paise`: their debits on PAYMENT_OUT /
//   DEBIT_NOTE vouchers;
// - `settled_sale_paise` / `settled_purchase_paise`: credits (debits) of legs on the party's own
//   account on any voucher but a SALE (PURCHASE), advance adjustments and notes included;
// - `sale_payable_paise`, `sale_date` (`purchase_...`): total and earliest date of the live
//   invoices of that type, year and number.
// Triggers on the legs, the voucher headers and the invoices keep it exact, so the open invoices
// of a party are read from a partial index of the rows still owing, whatever the book's size.
class InvoiceSettlements {
public:
    static SummarySchema schema();

    // The open invoices of a party in the years up to one, oldest first, with the columns the
    // allocation reads: doc_number, payable_amount_paise, totalPaid, <returnColumn>, outstanding,
    // settled, and the invoice's year and id (fy_id, invoice_id).
    // `sale` picks sale invoices (else purchase invoices). Parameters: :company, :fy, :party.
    static std::string openInvoicesSql(bool sale, const std::string& returnColumn);

    // Debits less credits booked on a party's own account by the live vouchers naming one number
    // in a year (the invoice's own posting included), as `outstanding`. Parameters, in order:
    // company, year, number, party account.
    static std::string outstandingSql();
};

}  // namespace qv
