/*
 * Posts a credit or debit note as one balanced voucher inside the caller's transaction. The note
 * type and the return flag pick one of four postings: a return moves goods and reverses the sale
 * or purchase, while a note without goods books its value to an adjustment account. All four take
 * their header from the same helper, put the payable amount on the party's account and the
 * remaining legs against it, and write the voucher last. Listeners are told once the posting has
 * gone through.
 */
#include "db/posting/CreditDebitNoteProvider.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/posting/PostingLegs.h"
#include "db/stock/StockPosting.h"
#include "db/Txn.h"
#include "db/ledger/VoucherBuilder.h"
#include "domain/AccountCode.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr const char* kCreditDebitNoteProviderCaller = "CreditDebitNoteProvider";

using TT = TransactionType;

// The header fields every note voucher shares; the type and description are the builder's.
Transactions noteFields(const std::string& companyId, const std::string& fyId,
                        const std::string& reference, const CreditDebitNote& note,
                        TransactionType type) {
    // The note's own number becomes the voucher number, so no number is requested here, and a note
    // without one is refused before any goods move or legs are written.
    if (!note.docNumber || note.docNumber->empty()) {
        throw AppError("Note number is required to post a note");
    }
    // Dated as the note is, so a note posted after a period closes still lands in its own period.
    Transactions fields = PostingLegs::header(companyId, fyId, *note.docNumber, type, note.docDate);
    // An empty reference leaves the header's field as the helper set it, not overwritten with
    // blank text.
    if (!reference.empty()) fields.invoiceRefNo = reference;
    return fields;
}

// The match is exact: a party type other than "Customer" is booked on the purchase side.
std::string adjustmentAccount(const std::string& companyId, const std::string& partyType) {
    return PostingLegs::account(companyId, partyType == "Customer" ? AccountCode::saleAdjustment
                                                                   : AccountCode::purchaseAdjustment);
}

// Cess is counted with the three GST parts, so one tax leg carries all four.
std::int64_t noteGst(const CreditDebitNote& note) {
    return PostingLegs::gstPaise(note.cgstPaise, note.sgstPaise, note.igstPaise, note.cessPaise);
}

// A note without goods: its value on the adjustment account of the party's side, and the GST its
// header carries on that side's GST account (output for a customer, input for a supplier), both on
// the side opposite the party leg. Reading the header, the returns then count the tax the ledgers
// moved.
void addValueAdjustmentLegs(VoucherBuilder& voucher, const CreditDebitNote& note, const std::string& companyId,
                            const std::string& partyType, bool debit) {
    const bool customer = partyType == "Customer";
    // A negative tax total counts as none, and the whole payable amount then goes to the
    // adjustment account.
    const std::int64_t gst = std::max<std::int64_t>(noteGst(note), 0);
    const std::string adjustment = adjustmentAccount(companyId, partyType);
    // Taken from the payable amount and not from the taxable one, so the two legs add up to the
    // party leg even when the note was rounded. A payable of 1180 with 180 of tax leaves 1000.
    const std::int64_t value = note.payableAmountPaise - gst;
    if (debit) {
        voucher.debit(adjustment, value);
    } else {
        voucher.credit(adjustment, value);
    }
    PostingLegs::addTaxLeg(voucher, companyId, customer ? AccountCode::gstOutput : AccountCode::gstInput, gst, debit,
                           std::nullopt);
}

// The note's goods moved as `movementType`; the value of the movements written.
std::int64_t moveGoods(Txn& txn, const std::vector<LineItem>& lines, const Transactions& fields,
                       TransactionType movementType) {
    // The movements carry the note's number, the same one its voucher has, which ties the two
    // together.
    return StockPosting::post(txn, lines, std::string(movementType.code()), fields.companyId, fields.voucherNo);
}

}  // namespace

// Works within the transaction it is given and neither opens nor commits one, so the goods and the
// voucher stand or fall with whatever else the caller writes there.
void CreditDebitNoteProvider::handleNoteEvent(const std::string& companyId, const std::string& fyId,
                                              const std::string& reference, bool isReturn,
                                              const CreditDebitNote& note,
                                              const std::vector<LineItem>& lines,
                                              const std::string& partyAccountId,
                                              const std::string& partyType,
                                              const std::string& noteType, Txn& txn) {
    AppLogger::i("partyType " + partyType, kCreditDebitNoteProviderCaller);
    // The header is built inside each branch, so a note type that is not handled fails on nothing.
    // Returns keep the note's own voucher type, while notes without goods are filed as adjustments
    // and their lines are not used.
    if (noteType == TT(TT::creditNote).code()) {
        if (isReturn) {
            saleReturn(txn, note, lines, noteFields(companyId, fyId, reference, note, TT::creditNote),
                       partyAccountId);
        } else {
            creditNoteOnly(txn, note, noteFields(companyId, fyId, reference, note, TT::adjustment),
                           partyAccountId, partyType);
        }
    } else if (noteType == TT(TT::debitNote).code()) {
        if (isReturn) {
            purchaseReturn(txn, note, lines, noteFields(companyId, fyId, reference, note, TT::debitNote),
                           partyAccountId);
        } else {
            debitNoteOnly(txn, note, noteFields(companyId, fyId, reference, note, TT::adjustment),
                          partyAccountId, partyType);
        }
    } else {
        // Another note type posts nothing, and listeners are not told.
        return;
    }
    // A posting that throws does not get this far, so the call follows a voucher that has been
    // written to the transaction.
    notifyListeners();
}

// Reverses a sale. For goods of 1000 with 180 of tax and no round-off, the party is credited 1180,
// sales are debited 1000 and output GST is debited 180, so both sides come to 1180.
void CreditDebitNoteProvider::saleReturn(Txn& txn, const CreditDebitNote& note,
                                         const std::vector<LineItem>& lines, const Transactions& fields,
                                         const std::string& partyAccountId) {
    // Goods move before the voucher is built because the value of the movements feeds the cost
    // legs below.
    const std::int64_t returnedValue = moveGoods(txn, lines, fields, TT::creditNote);
    const std::string& companyId = fields.companyId;
    VoucherBuilder voucher(fields);
    voucher.credit(partyAccountId, note.payableAmountPaise,
                   {.partyAccountId = partyAccountId,
                    .description = "Credit Note for Sales Return " + fields.voucherNo});
    voucher.debit(PostingLegs::account(companyId, AccountCode::sale), note.taxableAmountPaise,
                  {.description = "Reverse Sales"});
    PostingLegs::addTaxLeg(voucher, companyId, AccountCode::gstOutput, noteGst(note), true,
                           "Reverse GST Output");
    // The flag is the opposite of the one in the purchase return, as the party leg here is on the
    // credit side.
    PostingLegs::addRoundOff(voucher, companyId, note.roundOffPaise, false, std::nullopt);
    PostingLegs::addCostLegs(voucher, companyId, returnedValue, false);
    voucher.write(txn);
}

// Mirrors the sale return with the sides swapped: the party is debited, and stock and input GST
// are credited. A payable of 1180 is matched by 1000 on stock and 180 on tax.
void CreditDebitNoteProvider::purchaseReturn(Txn& txn, const CreditDebitNote& note,
                                             const std::vector<LineItem>& lines, const Transactions& fields,
                                             const std::string& partyAccountId) {
    moveGoods(txn, lines, fields, TT::debitNote);
    const std::string& companyId = fields.companyId;
    VoucherBuilder voucher(fields);
    voucher.debit(
        partyAccountId, note.payableAmountPaise,
        {.partyAccountId = partyAccountId, .description = "Purchase Return for Supplier"});
    // Stock is credited with the note's taxable amount, so the value returned by the movement is
    // not needed and no cost legs follow.
    voucher.credit(PostingLegs::account(companyId, AccountCode::stock), note.taxableAmountPaise);
    PostingLegs::addTaxLeg(voucher, companyId, AccountCode::gstInput, noteGst(note), false, std::nullopt);
    PostingLegs::addRoundOff(voucher, companyId, note.roundOffPaise, true, std::nullopt);
    voucher.write(txn);
}

// Takes the header by value because it sets the description on its own copy. The party is
// credited, so the adjustment and tax legs go to the debit side.
void CreditDebitNoteProvider::creditNoteOnly(Txn& txn, const CreditDebitNote& note,
                                             Transactions fields, const std::string& partyAccountId,
                                             const std::string& partyType) {
    fields.description = note.docType + " Adjustment for Party " + note.partyName;
    // Copied before the header is moved into the builder on the next line; a reference into it
    // would then point at a moved-from string, and the legs below still need the company.
    const std::string companyId = fields.companyId;
    VoucherBuilder voucher(std::move(fields));
    voucher.credit(partyAccountId, note.payableAmountPaise,
                   {.partyAccountId = partyAccountId, .description = "Credit Note Adjustment"});
    addValueAdjustmentLegs(voucher, note, companyId, partyType, true);
    voucher.write(txn);
}

// The opposite of the credit note: the party is debited, and the value and tax are credited. The
// header is copied into the builder, not moved, so its company id can still be read afterwards.
void CreditDebitNoteProvider::debitNoteOnly(Txn& txn, const CreditDebitNote& note,
                                            const Transactions& fields,
                                            const std::string& partyAccountId,
                                            const std::string& partyType) {
    VoucherBuilder voucher(fields);
    voucher.debit(partyAccountId, note.payableAmountPaise,
                  {.partyAccountId = partyAccountId, .description = "Debit note for Supplier"});
    addValueAdjustmentLegs(voucher, note, fields.companyId, partyType, false);
    voucher.write(txn);
}

}  // namespace qv
