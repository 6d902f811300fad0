#pragma once

#include "db/documents/KeptMoney.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Database;
class DbSession;
class Txn;

// Postings made on this machine that another machine's posting of the same document overtook: both
// posted one draft before either synced, and the server keeps the posting it stored first (see
// PostedVersion). A pull that brings that posting over one made here notes the one made here
// before its row is replaced; once the pull has run, what it booked is taken back: its vouchers
// marked deleted and its stock movements brought to nothing, written as local changes so that every
// machine its rows reached takes them back too. Money received or paid on it stays, placed on the
// posting that stands (KeptMoney). Its number stays unused, unless both postings carry one number
// (a cash sale is numbered at its first save). The entries stay, undone, so the sync page can tell
// the person which posting went and where its money went. Local bookkeeping only, named with the
// sync's own tables (`sync_outbox*`): never synchronised.
// An order converted here that another machine converted first (see ConvertedOrder) is undone
// alike: the sale or purchase its conversion made here is noted as a posting that lost, and is
// taken back whole, its row and lines with what it booked.
class LostPostings {
public:
    struct Entry {
        std::string table;
        std::string docId;
        std::string docType;
        std::string number;  // the posting's own, left unused
        std::string partyName;
        std::string standingNumber;  // the number of the posting that stands
        std::int64_t undoneAt = 0;
        // The money recorded on it, kept and placed on the posting that stands.
        std::vector<KeptMoney::Voucher> kept;
        std::string orderNumber;  // the order whose conversion this was; empty for a posting
    };

    // Creates the table when missing; runs at every open.
    static void install(Database& db);
    // Notes the posting that the row `docId` of `table` holds here, before a pulled posting
    // replaces it. Runs on the pull's transaction.
    static void note(Txn& txn, const std::string& table, const std::string& docId);
    // Notes the invoice that converting the order `orderEntryId` made here, before the pulled order
    // naming another machine's conversion, the invoice `standingDocId`, replaces it. Runs on the
    // pull's transaction.
    static void noteConversion(Txn& txn, const std::string& orderEntryId, const std::string& standingDocId);
    // Takes back what each noted posting of the company booked here and marks it undone; the
    // postings undone, and in `written` the rows written.
    static std::vector<Entry> undo(Txn& txn, const std::string& companyId, int& written);
    // The company's undone postings, latest first; the first `limit` unless it is -1.
    static std::vector<Entry> forCompany(DbSession& session, const std::string& companyId,
                                         std::int64_t limit = -1);
    static std::int64_t countFor(DbSession& session, const std::string& companyId);
};

}  // namespace qv
