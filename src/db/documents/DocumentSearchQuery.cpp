/*
 * Builds and runs the SQL for one page of a document search. Each statement is put together from
 * shared fragments that append their own parameters, so the fragments must be called in the order
 * in which their "?" stand in the text. The walk reads the list newest first and tests each row,
 * while the indexed form gathers candidate rows first and then applies the same scope, key, text
 * test and order to them. The counting and sampling queries only help the caller choose between
 * the two and never decide which rows match.
 */
#include "db/documents/DocumentSearchQuery.h"

#include "db/AppDatabase.h"
#include "db/DocumentSearchIndex.h"
#include "db/LikePattern.h"

#include <string_view>

namespace qv {

// The scope and the column names are pasted into the SQL as they stand, while the text and the
// scope's values are bound. Only the pointers to the column names are kept, so they must outlive
// the query, as string literals do.
DocumentSearchQuery::DocumentSearchQuery(const DocumentTable::PageOrder& order,
                                         std::initializer_list<const char*> columns, std::string text,
                                         std::string scope, Json scopeParams, std::optional<PageKey> after)
    : order_(order),
      columns_(columns),
      text_(std::move(text)),
      scope_(std::move(scope)),
      scopeParams_(std::move(scopeParams)),
      after_(std::move(after)) {}

std::string DocumentSearchQuery::liveAfterKey(Json& params) const {
    for (const Json& param : scopeParams_) params.push_back(param);
    // The scope is joined by a plain AND, so one with an OR at its top level needs its own
    // parentheses.
    std::string sql = scope_ + " AND d.is_deleted = 0";
    if (after_) {
        // Written as a range on the date, so the list's index starts right at the key.
        const std::string date = std::string("d.") + order_.dateColumn;
        // Ids break ties between equal dates. After the key (500, "b") come the rows of date 500
        // with an id below "b", then those of any earlier date, so notes sharing a date are
        // neither skipped nor repeated.
        sql += " AND " + date + " <= ? AND (" + date + " < ? OR d." + order_.idColumn + " < ?)";
        params.insert(params.end(), {after_->date, after_->date, after_->id});
    }
    return sql;
}

// Adds one pattern for each column, as each has its own "?". At least one column is needed, or the
// parentheses would stay empty.
std::string DocumentSearchQuery::holdsText(Json& params) const {
    std::string sql = "(";
    const char* separator = "";
    for (const char* column : columns_) {
        sql += std::string(separator) + "d." + column + LikePattern::kMatch;
        params.push_back(LikePattern::contains(text_));
        separator = " OR ";
    }
    return sql + ")";
}

std::string DocumentSearchQuery::newestFirst() const {
    return std::string(" ORDER BY d.") + order_.dateColumn + " DESC, d." + order_.idColumn + " DESC LIMIT ?";
}

DocumentSearchQuery::Sql DocumentSearchQuery::walkSql(const std::optional<PageKey>& until) const {
    Json params = Json::array();
    std::string sql = std::string("SELECT d.* FROM ") + order_.table + " d WHERE " + liveAfterKey(params) + " AND ";
    if (until) {
        // Stops at the row `until` names: a range on the date again, for the index.
        const std::string date = std::string("d.") + order_.dateColumn;
        // The mirror of the key's condition, but with >= on the id, so the row `until` names is
        // still tested.
        sql += date + " >= ? AND (" + date + " > ? OR d." + order_.idColumn + " >= ?) AND ";
        params.insert(params.end(), {until->date, until->date, until->id});
    }
    sql += holdsText(params) + newestFirst();
    params.push_back(DocumentTable::kPageSize);
    return {sql, params};
}

std::optional<PageKey> DocumentSearchQuery::rowAfter(std::int64_t rows) const {
    Json params = Json::array();
    const std::string sql = std::string("SELECT d.") + order_.dateColumn + " AS date, d." + order_.idColumn +
                            " AS id FROM " + order_.table + " d WHERE " + liveAfterKey(params) + newestFirst() +
                            " OFFSET ?";
    // With `rows` 30 this is LIMIT 1 OFFSET 29, the 30th row after the key. `rows` must be at
    // least 1. When the list is shorter there is no such row, and the walk then simply runs to the
    // list's end.
    params.insert(params.end(), {1, rows - 1});
    const std::optional<Json> row = AppDatabase::shared().queryOne(sql, params);
    if (!row) return std::nullopt;
    return PageKey{row->at("date").get<std::int64_t>(), row->at("id").get<std::string>()};
}

std::string DocumentSearchQuery::namesHolding(Json& params) const {
    params.push_back(LikePattern::contains(text_));
    return std::string(" FROM ") + DocumentSearchIndex::partyNamesOf(order_.table) + " n WHERE n.party_name" +
           LikePattern::kMatch;
}

DocumentSearchQuery::Sql DocumentSearchQuery::indexedSql(const std::optional<std::string>& match) const {
    // The rows whose number (or status) the index offers, and the first page of each party name
    // holding the text; one statement per call that adds parameters, so they are added in the
    // order of their "?".
    const std::string table = order_.table;
    Json params = Json::array();
    std::string sql = "SELECT d.* FROM (";
    if (match) {
        sql += DocumentSearchIndex::rowsMatching(table) + " UNION ";
        params.push_back(*match);
    }
    // One page for each name is enough: a row with a full page of newer rows under its own name
    // cannot be on the final page.
    sql += "SELECT e.rowid AS found FROM (SELECT n.party_name";
    sql += namesHolding(params) + ") n JOIN " + table + " e ON e.rowid IN (SELECT d.rowid FROM " + table + " d WHERE ";
    sql += liveAfterKey(params) + " AND d.party_name = n.party_name" + newestFirst() + ")";
    params.push_back(DocumentTable::kPageSize);
    // Read from the rows found outwards, never by walking the list's index for them.
    sql += ") c CROSS JOIN " + table + " d ON d.rowid = c.found WHERE ";
    // Scope, key and text are tested again because the rows offered for `match` were chosen
    // without the scope or the key, and the LIKE test has the last word on the text.
    sql += liveAfterKey(params) + " AND ";
    sql += holdsText(params) + newestFirst();
    params.push_back(DocumentTable::kPageSize);
    return {sql, params};
}

// Neither count applies the scope or the key, so both can exceed what this list holds; that
// affects only the choice of path, not the page.
bool DocumentSearchQuery::fewHold(const std::string& match) const {
    Json params = Json::array();
    const std::string names = "SELECT COUNT(*) AS n FROM (SELECT 1" + namesHolding(params) + " LIMIT ?)";
    // Counting stops one past the limit: with kFewNames 16, at most 17 names are counted, and 17
    // already means too many.
    params.push_back(kFewNames + 1);
    if (AppDatabase::shared().queryOne(names, params)->at("n").get<std::int64_t>() > kFewNames) return false;
    const std::string rows = "SELECT COUNT(*) AS n FROM (" + DocumentSearchIndex::rowsMatching(order_.table) + " LIMIT ?)";
    return AppDatabase::shared().queryOne(rows, Json::array({match, kFewRows + 1}))->at("n").get<std::int64_t>() <=
           kFewRows;
}

std::string DocumentSearchQuery::rarestMatch() const {
    return DocumentSearchIndex::matchOf(DocumentSearchIndex::rarestPieceOf(text_, newestValues()));
}

// The values come from rows after the key, whether or not they hold the text. At least one
// searched column besides the name column is needed, or the SELECT would list nothing. Nulls are
// left out.
std::vector<std::string> DocumentSearchQuery::newestValues() const {
    Json params = Json::array();
    std::string sql = "SELECT ";
    const char* separator = "";
    for (const char* column : columns_) {
        // Names are found through the list of names, never through the trigram index.
        if (std::string_view(column) == DocumentSearchIndex::kNameColumn) continue;
        sql += std::string(separator) + "d." + column;
        separator = ", ";
    }
    sql += std::string(" FROM ") + order_.table + " d WHERE " + liveAfterKey(params) + newestFirst();
    params.push_back(kSampleRows);
    std::vector<std::string> values;
    for (const Json& row : AppDatabase::shared().query(sql, params)) {
        for (const auto& [column, value] : row.items()) {
            if (value.is_string()) values.push_back(value.get<std::string>());
        }
    }
    return values;
}

std::vector<Json> DocumentSearchQuery::walk(std::optional<std::int64_t> limit) const {
    // Only the list's index is read to find where `limit` rows end; the walk then stops there or
    // at a full page, whichever comes first.
    const Sql sql = walkSql(limit ? rowAfter(*limit) : std::nullopt);
    return AppDatabase::shared().query(sql.text, sql.params);
}

std::vector<Json> DocumentSearchQuery::indexed(const std::optional<std::string>& match) const {
    const Sql sql = indexedSql(match);
    return AppDatabase::shared().query(sql.text, sql.params);
}

std::vector<Json> DocumentSearchQuery::indexedShort(const std::string& termsKey) const {
    // U+10FFFF sorts after every character a term goes on with.
    const std::vector<Json> terms = AppDatabase::shared().query(DocumentSearchIndex::termsOf(order_.table),
                                                                Json::array({termsKey, termsKey + "\xF4\x8F\xBF\xBF"}));
    std::optional<std::string> match;
    // Joins the terms into one MATCH argument, "A OR B" for two of them. Without terms `match`
    // stays empty, and indexed() then looks through the party names alone.
    for (const Json& term : terms) {
        match = (match ? *match + " OR " : std::string()) + DocumentSearchIndex::matchOf(term.at("term").get<std::string>());
    }
    return indexed(match);
}

}  // namespace qv
