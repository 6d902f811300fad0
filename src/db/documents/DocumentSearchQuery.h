#pragma once

#include "base/Json.h"
#include "db/PageKey.h"
#include "db/documents/DocumentTable.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The ways one page of a document search is read: walking the list in its own order (by its
// page index) and testing each row, or asking the table's trigram index for the few rows whose
// number may hold the text and reading the first page of each party name that holds it. Both give
// the same rows: the LIKE test decides, the order and the key are the list's.
class DocumentSearchQuery {
public:
    // Rows a walk reads before a text of three or more characters goes to the index: a common
    // text fills its page within them.
    static constexpr std::int64_t kGlanceRows = 30;
    // Rows a walk reads before a text of one or two characters, or a longer one that many names
    // or rows hold, is handed to the index: a common text fills its page within them, a rarer one
    // is found faster through the index.
    static constexpr std::int64_t kWalkRows = 300;
    // Rows whose values tell which piece of a text few documents hold: a sample is enough.
    static constexpr std::int64_t kSampleRows = 100;
    // What the index path reads at most at once without a walk first: a page of each name and
    // the rows the trigram index offers.
    static constexpr std::int64_t kFewNames = 16;
    static constexpr std::int64_t kFewRows = 100;

    DocumentSearchQuery(const DocumentTable::PageOrder& order, std::initializer_list<const char*> columns,
                        std::string text, std::string scope, Json scopeParams, std::optional<PageKey> after);

    struct Sql {
        std::string text;
        Json params;
    };

    // The page, from the list's rows after the key in the list's order; with `limit`, from the
    // first `limit` of them only.
    std::vector<Json> walk(std::optional<std::int64_t> limit) const;
    // The page, from the rows the trigram index offers for `match` (none without it) and the
    // first page of each party name holding the text.
    std::vector<Json> indexed(const std::optional<std::string>& match) const;
    // The page of a text of one or two characters, from the rows holding a trigram of the index
    // that begins with `termsKey` (DocumentSearchIndex::shortTermsKey of the text) and those of
    // the party names holding the text.
    std::vector<Json> indexedShort(const std::string& termsKey) const;
    // The MATCH argument of the piece of the text (three or more characters) the fewest of the
    // newest rows hold.
    std::string rarestMatch() const;
    // Whether at most kFewNames party names hold the text and the index offers at most kFewRows
    // rows for `match`: the index path then costs about what a page does.
    bool fewHold(const std::string& match) const;
    // The statements behind them, for a look at their query plans; `match` is a MATCH argument.
    // A walk that stops at the row `until` names (the list's end when none).
    Sql walkSql(const std::optional<PageKey>& until) const;
    Sql indexedSql(const std::optional<std::string>& match) const;

private:
    // "<scope> AND d.is_deleted = 0" and the key, with their parameters appended to `params`.
    std::string liveAfterKey(Json& params) const;
    // "(d.a LIKE ? ... OR d.b LIKE ? ...)", with the patterns appended to `params`.
    std::string holdsText(Json& params) const;
    // " FROM <names> n WHERE n.party_name LIKE ?": the party names holding the text, with its
    // pattern appended to `params`.
    std::string namesHolding(Json& params) const;
    std::string newestFirst() const;
    // The key of the list's row `rows` rows after the key (none when the list ends before it).
    std::optional<PageKey> rowAfter(std::int64_t rows) const;
    // The searched values of the newest kSampleRows rows of the list.
    std::vector<std::string> newestValues() const;

    DocumentTable::PageOrder order_;
    std::vector<const char*> columns_;
    std::string text_;
    std::string scope_;
    Json scopeParams_;
    std::optional<PageKey> after_;
};

}  // namespace qv
