/*
 * Decides which of several challans carrying the same number owns each stock movement, and adds up
 * what one challan has moved of an item. The path runs from the claimants, read once per call with
 * the span of their year, to the movements under that number, each of which is weighed against
 * every claimant and kept only if the asked challan wins. The summing methods look up the stored
 * number first and then filter that same list, so ownership is decided in one place. Nothing here
 * writes or keeps state between calls.
 */
#include "db/stock/ChallanMovements.h"

#include "db/AppDatabase.h"
#include "db/DbSession.h"

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

namespace qv {

namespace {

std::int64_t integerOr(const Json& row, const char* column, std::int64_t fallback) {
    const Json& value = row.at(column);
    return value.is_number_integer() ? value.get<std::int64_t>() : fallback;
}

// A challan that carries the number, and the span of its year (none without a year).
struct Claimant {
    std::string docId;
    std::int64_t createdAt = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> year;
};

std::vector<Claimant> claimantsOf(DbSession& session, const std::string& companyId, const std::string& refNo) {
    std::vector<Claimant> claimants;
    for (const Json& row : session.query(
             "SELECT c.doc_id, c.created_at, y.start_date, y.end_date FROM challan c "
             "LEFT JOIN financial_year y ON y.fy_id = c.fy_id AND y.company_id = c.company_id "
             "WHERE c.company_id = ? AND c.doc_number = ?",
             Json::array({companyId, refNo}))) {
        Claimant claimant{row.at("doc_id").get<std::string>(), integerOr(row, "created_at", 0), std::nullopt};
        // The left join yields nulls when the challan has no year or its year row is not there;
        // both ends must be present, or the claimant counts as holding every date.
        if (row.at("start_date").is_number_integer() && row.at("end_date").is_number_integer()) {
            claimant.year =
                std::make_pair(row.at("start_date").get<std::int64_t>(), row.at("end_date").get<std::int64_t>());
        }
        claimants.push_back(std::move(claimant));
    }
    return claimants;
}

// How strongly a challan claims a movement; the greater claim wins.
std::tuple<bool, bool, std::int64_t> claim(const Claimant& claimant, const Json& movement) {
    const std::int64_t written = integerOr(movement, "created_at", 0);
    const std::int64_t dated = integerOr(movement, "doc_date", 0);
    const bool existed = claimant.createdAt <= written;
    const bool holdsDate = !claimant.year || (claimant.year->first <= dated && dated <= claimant.year->second);
    // Tuples compare from left to right with false below true. For a movement written at 150, a
    // challan stored at 100 beats one stored at 200, because existing in time outranks being
    // newer.
    return {existed, holdsDate, claimant.createdAt};
}

// Needs at least one claimant, since it starts from the front, and returns a reference into
// `claimants`, which must outlive the result.
const std::string& ownerOf(const std::vector<Claimant>& claimants, const Json& movement) {
    const Claimant* owner = &claimants.front();
    for (const Claimant& claimant : claimants) {
        const auto mine = claim(claimant, movement);
        const auto best = claim(*owner, movement);
        // The id breaks exact ties, so the winner does not depend on the order of the claimant
        // query, which sorts nothing.
        if (mine > best || (mine == best && claimant.docId < owner->docId)) owner = &claimant;
    }
    return owner->docId;
}

}  // namespace

std::vector<Json> ChallanMovements::of(DbSession& session, const std::string& companyId, const std::string& docId,
                                       const std::string& refNo) {
    const std::vector<Claimant> claimants = claimantsOf(session, companyId, refNo);
    std::vector<Json> owned;
    if (claimants.empty()) return owned;
    for (Json& row : session.query(
             "SELECT stock_transaction_id, item_id, doc_type, qty, unit_amount_paise, doc_date, created_at, device_id "
             "FROM stock_transaction WHERE company_id = ? AND ref_no = ? AND doc_type IN ('INWARD', 'OUTWARD') "
             "ORDER BY rowid",
             Json::array({companyId, refNo}))) {
        if (ownerOf(claimants, row) != docId) continue;
        owned.push_back(std::move(row));
    }
    return owned;
}

Decimal ChallanMovements::alreadyMoved(DbSession& session, const std::string& companyId, const std::string& docId,
                                       const std::string& itemId) {
    const auto challan = session.queryOne("SELECT doc_number FROM challan WHERE doc_id = ? AND company_id = ?",
                                          Json::array({docId, companyId}));
    Decimal moved;
    if (!challan || !challan->at("doc_number").is_string()) return moved;
    for (const Json& row : of(session, companyId, docId, challan->at("doc_number").get<std::string>())) {
        // Signs are kept, so rows of -10, +10 and -7 leave -7.
        if (row.at("item_id") == itemId) moved += Decimal::parseOrThrow(row.at("qty").get<std::string>());
    }
    return moved;
}

Decimal ChallanMovements::getAlreadyMoved(const std::string& companyId, const std::string& docId,
                                          const std::string& itemId) {
    return alreadyMoved(AppDatabase::shared(), companyId, docId, itemId);
}

}  // namespace qv
