#pragma once

#include "db/ChangeNotifier.h"
#include "domain/CreditDebitNote.h"
#include "domain/LineItem.h"
#include "domain/Transactions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Txn;

// Posts a credit or debit note: a return moves the goods back and reverses the sale or purchase;
// a note without goods moves its amount between the party and an adjustment account, the GST its
// header carries (none when the editor wrote it) going to the party side's GST account. Runs
// on the editor's transaction; note vouchers carry the note's own number and date.
class CreditDebitNoteProvider : public ChangeNotifier {
public:
    // `reference` is the number of the invoice the note corrects; `partyType` "Customer" or
    // "Supplier"; `noteType` "CREDIT_NOTE" or "DEBIT_NOTE" (any other posts nothing). `lines` are
    // the note's lines as the caller has just stored them on `txn`; only a return moves them, a
    // note without goods ignores them.
    void handleNoteEvent(const std::string& companyId, const std::string& fyId,
                         const std::string& reference, bool isReturn, const CreditDebitNote& note,
                         const std::vector<LineItem>& lines, const std::string& partyAccountId,
                         const std::string& partyType, const std::string& noteType, Txn& txn);

private:
    void saleReturn(Txn& txn, const CreditDebitNote& note, const std::vector<LineItem>& lines,
                    const Transactions& fields, const std::string& partyAccountId);
    void purchaseReturn(Txn& txn, const CreditDebitNote& note, const std::vector<LineItem>& lines,
                        const Transactions& fields, const std::string& partyAccountId);
    void creditNoteOnly(Txn& txn, const CreditDebitNote& note, Transactions fields,
                        const std::string& partyAccountId, const std::string& partyType);
    void debitNoteOnly(Txn& txn, const CreditDebitNote& note, const Transactions& fields,
                       const std::string& partyAccountId, const std::string& partyType);
};

}  // namespace qv
