/*
 * Builds the sync screen's list from three stores read in turn: refused local rows, rows held
 * aside and postings undone. Each entry becomes a title, a fixed state and a reason in plain
 * words, and one limit is shared across the three. For undone postings the reason is put together
 * here from the numbers and vouchers recorded with the entry; for the others SyncReasonWords
 * translates the stored reason.
 */
#include "services/sync/SyncIssues.h"

#include "base/Json.h"
#include "db/AppDatabase.h"
#include "db/sync/SyncHeldRows.h"
#include "db/sync/SyncRefusals.h"
#include "domain/CommonUtil.h"
#include "domain/TransactionType.h"
#include "services/sync/SyncReasonWords.h"
#include "services/sync/SyncRowTitle.h"
#include "services/sync/TableMeta.h"

namespace qv {

namespace {

Json localRow(Database& db, const std::string& table, const std::string& rowId) {
    // Identifiers cannot be bound as parameters, so the names put into the SQL come from the table
    // metadata and not from the caller's text. An unknown table, like a row no longer there, gives
    // an empty object, and the entry is still listed.
    const TableMetaEntry* meta = TableMeta::find(table);
    if (!meta) return Json::object();
    return db.queryOne("SELECT * FROM \"" + meta->name + "\" WHERE \"" + meta->primaryKey + "\" = ?",
                       Json::array({rowId}))
        .value_or(Json::object());
}

// Where the money recorded on an undone posting went, each voucher by its number and amount.
std::string keptMoneyText(const LostPostings::Entry& entry) {
    // Empty when no money was kept, so callers append the result without checking. Otherwise it
    // opens with a full stop, since the sentence before it ends without one.
    if (entry.kept.empty()) return "";
    std::string vouchers;
    for (const KeptMoney::Voucher& voucher : entry.kept) {
        vouchers += (vouchers.empty() ? "" : ", ") + TransactionType::words(voucher.type) + " " + voucher.voucherNo +
                    " of Rs " + CommonUtil::paiseToRupees(voucher.amountPaise);
    }
    const std::string onto = entry.standingNumber.empty() ? "the posting that stands" : entry.standingNumber;
    return ". The money recorded on it stays, placed on " + onto + ": " + vouchers;
}

// Why an order's conversion made here went: another machine's conversion of the order stands.
std::string conversionUndone(const LostPostings::Entry& entry) {
    // Any type other than purchase is worded as a sale.
    const std::string made = entry.docType == TransactionType::purchase ? "purchase" : "sale";
    const std::string standing = entry.standingNumber.empty() ? "" : ", as " + entry.standingNumber;
    return "Another computer converted order " + entry.orderNumber + " first" + standing + ", and that " + made +
           " stands. This computer's " + made + " from the order was undone: its vouchers and stock, with any "
           "advance it applied, were taken back, and the number " + entry.number + " is left unused";
}

}  // namespace

std::vector<SyncIssues::Issue> SyncIssues::forCompany(const std::string& companyId, std::int64_t limit) {
    Database& db = AppDatabase::instance().database();
    std::vector<Issue> issues;
    for (const SyncRefusals::Entry& entry : SyncRefusals::forCompany(db, companyId, limit)) {
        // A refusal is titled from the local row as it stands now, so a row renamed since then
        // shows its new name. A held row below brings its own copy, as it was not stored in its
        // table.
        issues.push_back({SyncRowTitle::of(db, entry.table, localRow(db, entry.table, entry.rowId)), kNotBackedUp,
                          SyncReasonWords::of(entry.reason, entry.rowId)});
    }
    // Room left under the limit, worked out anew at each call: with a limit of 50 and 30 refusals,
    // held rows get 20. A negative limit is passed on as -1, which never equals 0, so no list is
    // skipped.
    const auto left = [&] { return limit < 0 ? -1 : limit - static_cast<std::int64_t>(issues.size()); };
    if (left() == 0) return issues;
    for (const SyncHeldRows::Entry& entry : SyncHeldRows::forCompany(db, companyId, left())) {
        issues.push_back({SyncRowTitle::of(db, entry.table, entry.row), kNotStored,
                          SyncReasonWords::of(entry.reason, entry.rowId)});
    }
    if (left() == 0) return issues;
    for (const LostPostings::Entry& entry : LostPostings::forCompany(db, companyId, left())) {
        issues.push_back(ofUndone(db, entry));
    }
    return issues;
}

std::int64_t SyncIssues::countFor(const std::string& companyId) {
    Database& db = AppDatabase::instance().database();
    return SyncRefusals::countFor(db, companyId) + SyncHeldRows::countFor(db, companyId);
}

std::int64_t SyncIssues::countListed(const std::string& companyId) {
    // Adds the postings to countFor, matching the three stores forCompany reads; a store added
    // there has to be counted here too.
    return countFor(companyId) + LostPostings::countFor(AppDatabase::instance().database(), companyId);
}

SyncIssues::Issue SyncIssues::ofUndone(DbSession& db, const LostPostings::Entry& entry) {
    // Titled by its own number, the one that went: the document now shows the other.
    const Json row{{"doc_type", entry.docType}, {"doc_number", entry.number}, {"party_name", entry.partyName}};
    // An order number marks a posting made by converting an order, which gets its own wording.
    if (!entry.orderNumber.empty()) {
        return {SyncRowTitle::of(db, entry.table, row), kPostingUndone, conversionUndone(entry) + keptMoneyText(entry)};
    }
    // A cash sale is numbered when first saved: both postings may carry one number, which stands.
    const bool sameNumber = !entry.standingNumber.empty() && entry.standingNumber == entry.number;
    // For a posting numbered INV/7: if INV/7 stands, this reads ", under the same number INV/7";
    // if INV/8 stands, ", as INV/8"; with no standing number it stays empty.
    std::string standing;
    if (sameNumber) {
        standing = ", under the same number " + entry.number;
    } else if (!entry.standingNumber.empty()) {
        standing = ", as " + entry.standingNumber;
    }
    // The clause about an unused number is left out when both postings share it, because the
    // standing one still uses that number.
    return {SyncRowTitle::of(db, entry.table, row), kPostingUndone,
            "Another computer posted it first" + standing +
                ", and that posting stands. This computer's posting was undone: its vouchers and stock were taken "
                "back" + (sameNumber ? std::string() : ", and the number " + entry.number + " is left unused") +
                keptMoneyText(entry)};
}

}  // namespace qv
