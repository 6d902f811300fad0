#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Database;
class DbSession;
class Txn;

// Money recorded as received or paid on a posting that was undone (see LostPostings): the part
// received or paid with the posting, and every receipt or payment a person recorded against its
// number. Real money moved, so none of it is taken back with the posting: each voucher is placed on
// the posting that stands instead, written as a local change so that every machine places it alike,
// and noted so the sync page can say which went where. Local bookkeeping, named with the sync's own
// tables (`sync_outbox*`): never synchronised.
class KeptMoney {
public:
    struct Voucher {
        std::string voucherNo;
        std::string type;  // its code: PAYMENT_RECEIVED or PAYMENT_OUT
        std::int64_t amountPaise = 0;
    };

    // Creates the table when missing; runs at every open.
    static void install(Database& db);
    // Places on the posting that stands the live receipts or payments naming the undone posting
    // `noted` (a row of the undone postings, with the number that stands as `standing`), and notes
    // them; the rows written.
    static int place(Txn& txn, const Json& noted);
    // The vouchers noted as kept from the undone posting of the document `docId`, in number order.
    static std::vector<Voucher> of(DbSession& session, const std::string& table, const std::string& docId);
};

}  // namespace qv
