/*
 * Builds and runs one capped SELECT for each pick list, growing the SQL text and its arguments
 * side by side. Both searches start from the company and live-row conditions, let a shared helper
 * add the text condition, then append the cap and turn the rows into domain objects. Arguments are
 * bound by position, so each must be pushed in the order its "?" appears.
 */
#include "db/masters/MasterSearch.h"

#include "db/AppDatabase.h"
#include "db/LikePattern.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

// The typed text is matched literally: "%" and "_" in it are letters, not wildcards.
void addTextMatch(std::string& sql, Json& args, const std::string& text, const char* first, const char* second) {
    // A text of spaces trims to nothing and adds no condition.
    const std::string trimmed(TextUtil::trim(text));
    if (trimmed.empty()) return;
    // The parentheses hold the OR together; without them a match on the second column would let in
    // deleted rows and other companies' rows.
    sql += std::string(" AND (") + first + LikePattern::kMatch + " OR " + second + LikePattern::kMatch + ")";
    const std::string pattern = LikePattern::contains(trimmed);
    args.push_back(pattern);
    args.push_back(pattern);
}

}  // namespace

std::vector<Item> MasterSearch::items(const std::string& companyId, const std::string& text) {
    std::string sql = "SELECT * FROM item WHERE company_id = ? AND is_deleted = 0";
    Json args = Json::array({companyId});
    addTextMatch(sql, args, text, "item_name", "item_code");
    sql += " LIMIT " + std::to_string(kItemLimit);
    std::vector<Item> found;
    for (const Json& row : AppDatabase::shared().query(sql, args)) found.push_back(Item::fromJson(row));
    return found;
}

std::vector<Party> MasterSearch::parties(const std::string& companyId, const std::optional<std::string>& partyType,
                                         const std::string& text) {
    std::string sql = "SELECT * FROM party WHERE company_id = ? AND is_deleted = 0";
    Json args = Json::array({companyId});
    // The type goes in before the text: "Supplier" with " ab " binds the company, "Supplier", then
    // the pattern for "ab" twice.
    if (partyType) {
        sql += " AND party_type = ?";
        args.push_back(*partyType);
    }
    addTextMatch(sql, args, text, "party_name", "party_mobile");
    sql += " LIMIT " + std::to_string(kPartyLimit);
    std::vector<Party> found;
    for (const Json& row : AppDatabase::shared().query(sql, args)) found.push_back(Party::fromJson(row));
    return found;
}

}  // namespace qv
