/*
 * Builds the SQL for trigram indexes over two document tables and shapes search texts to fit them;
 * it runs no statement itself. schema() returns the tables, the triggers that keep them in step
 * with the documents, and the statements that empty and refill them. A text of three or more
 * characters goes through matchOf into the query of rowsMatching, while shortTermsKey and termsOf
 * serve shorter ones through the list of indexed terms. Party names are not in the index but in a
 * table of distinct names beside it.
 */
#include "db/DocumentSearchIndex.h"

#include <optional>
#include <stdexcept>

namespace qv {

namespace {

struct SearchedTable {
    const char* table;
    const char* index;
    const char* columns;  // the searched columns beside the party name, in the index's order
};

// Each entry yields an index, its _terms and _names tables and three triggers. valuesOf splits the
// column list at commas, so it may hold plain names only.
const SearchedTable kSearched[] = {
    {"invoice", "invoice_search", "doc_number, status"},
    {"credit_debit_note", "note_search", "doc_number"},
};

// Only the fixed names of kSearched go into the SQL, never the caller's string; an unlisted table
// is a programming error.
const SearchedTable& searchedOf(const std::string& table) {
    for (const SearchedTable& searched : kSearched) {
        if (table == searched.table) return searched;
    }
    throw std::logic_error("No search index for " + table);
}

// Two characters that no searched text holds, after each indexed value: every one or two
// characters of a value, its last ones included, then begin a trigram of the index.
const char* const kPadding = " || char(31, 31)";

// "NEW.a || <padding>, NEW.b || <padding>" for `row` NEW and columns "a, b".
std::string valuesOf(const std::string& row, const std::string& columns) {
    std::string out;
    std::string::size_type start = 0;
    while (start < columns.size()) {
        const auto comma = columns.find(',', start);
        const auto end = comma == std::string::npos ? columns.size() : comma;
        const auto first = columns.find_first_not_of(' ', start);
        if (!out.empty()) out += ", ";
        // "A1" is indexed as four characters, whose trigrams begin with "A1" and "1", so even its
        // last character can be found. A null value stays null under || and adds no terms.
        out += row + "." + columns.substr(first, end - first) + kPadding;
        start = end + 1;
    }
    return out;
}

std::string addRow(const SearchedTable& s, const std::string& row) {
    return std::string("INSERT INTO ") + s.index + " (rowid, " + s.columns + ") VALUES (" + row + ".rowid, " +
           valuesOf(row, s.columns) + ");";
}

std::string namesOf(const SearchedTable& s) { return std::string(s.index) + "_names"; }

// The row's party name joins the names once; a name no row holds any more stays, costing a search
// one look into the party page index.
std::string addName(const SearchedTable& s, const std::string& row) {
    const std::string names = namesOf(s);
    // INSERT OR IGNORE would not do here: inside a trigger SQLite applies the conflict rule of the
    // firing statement, and DbSession::insert writes OR ABORT by default, so a repeated name would
    // fail the document's own insert.
    return "INSERT INTO " + names + " (party_name) SELECT " + row + ".party_name WHERE NOT EXISTS (SELECT 1 FROM " +
           names + " WHERE party_name = " + row + ".party_name);";
}

std::string removeRow(const SearchedTable& s, const std::string& row) {
    return std::string("DELETE FROM ") + s.index + " WHERE rowid = " + row + ".rowid;";
}

// Whether `byte` starts a UTF-8 character (is not a continuation byte).
bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// ASCII letters in lower case, as the index and LIKE both take them.
std::string asciiLower(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

SummarySchema DocumentSearchIndex::schema() {
    SummarySchema schema;
    for (const SearchedTable& s : kSearched) {
        const std::string index = s.index;
        schema.tables.push_back("CREATE VIRTUAL TABLE " + index + " USING fts5(" + s.columns +
                                ", tokenize = 'trigram')");
        schema.triggers.push_back(SummarySchema::afterTrigger(index + "_insert", std::string("INSERT ON ") + s.table,
                                                              addRow(s, "NEW") + addName(s, "NEW")));
        schema.triggers.push_back(
            SummarySchema::afterTrigger(index + "_delete", std::string("DELETE ON ") + s.table, removeRow(s, "OLD")));
        // The old entry goes before the new one is added, since both normally share a rowid, which
        // the index holds once. party_name is watched, though not indexed, so that a changed name
        // reaches the names table.
        schema.triggers.push_back(SummarySchema::afterTrigger(
            index + "_update", std::string("UPDATE OF ") + s.columns + ", party_name ON " + s.table,
            removeRow(s, "OLD") + addRow(s, "NEW") + addName(s, "NEW")));
        schema.clear.push_back("DELETE FROM " + index);
        // This table reads its terms out of the index and stores nothing, so it needs no clear or
        // fill.
        schema.tables.push_back("CREATE VIRTUAL TABLE " + index + "_terms USING fts5vocab(" + index + ", 'row')");
        schema.fill.push_back("INSERT INTO " + index + " (rowid, " + s.columns + ") SELECT d.rowid, " +
                              valuesOf("d", s.columns) + " FROM " + s.table + " d");
        schema.tables.push_back("CREATE TABLE " + namesOf(s) + " (party_name TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID");
        schema.clear.push_back("DELETE FROM " + namesOf(s));
        schema.fill.push_back("INSERT INTO " + namesOf(s) + " (party_name) SELECT DISTINCT party_name FROM " + s.table);
        for (const char* event : {"_insert", "_delete", "_update"}) schema.objects.emplace_back("TRIGGER", index + event);
        schema.objects.emplace_back("TABLE", namesOf(s));
        schema.objects.emplace_back("TABLE", index + "_terms");
        schema.objects.emplace_back("TABLE", index);
    }
    return schema;
}

// Counts characters, not bytes, because a trigram is three characters: "é1" is three bytes but
// only two characters, so it does not narrow.
bool DocumentSearchIndex::narrows(std::string_view text) {
    int characters = 0;
    for (const char c : text) {
        if (startsCharacter(c)) ++characters;
    }
    return characters >= 3;
}

std::string DocumentSearchIndex::matchOf(std::string_view text) {
    // One quoted phrase: the tokenizer gets the text as it stands, quotes doubled.
    std::string match = "\"";
    for (const char c : text) {
        // Doubling keeps a quote from ending the phrase: 5"x becomes "5""x". Inside the phrase,
        // words such as AND and signs such as * are plain text.
        if (c == '"') match += '"';
        match += c;
    }
    return match + "\"";
}

// Slides a four-character window over the text and returns the piece that the fewest sample values
// hold. For "INV-12" and the sample inv-10, inv-99 the counts are 2 for "INV-", 1 for "NV-1" and 0
// for "V-12", which wins. Rows holding the piece need not hold the whole text, so the piece alone
// does not settle a match.
std::string DocumentSearchIndex::rarestPieceOf(std::string_view text, const std::vector<std::string>& sample) {
    constexpr std::size_t kPieceCharacters = 4;
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (startsCharacter(text[at])) starts.push_back(at);
    }
    if (starts.size() <= kPieceCharacters) return std::string(text);
    std::vector<std::string> folded;
    folded.reserve(sample.size());
    for (const std::string& value : sample) folded.push_back(asciiLower(value));
    std::string best;
    // One more than any count can be, so the first piece is taken even with an empty sample; on a
    // tie the later piece wins.
    std::size_t fewest = sample.size() + 1;
    for (std::size_t first = 0; first + kPieceCharacters <= starts.size(); ++first) {
        const std::size_t end = first + kPieceCharacters < starts.size() ? starts[first + kPieceCharacters] : text.size();
        const std::string piece(text.substr(starts[first], end - starts[first]));
        const std::string key = asciiLower(piece);
        std::size_t holding = 0;
        for (const std::string& value : folded) holding += value.find(key) != std::string::npos ? 1 : 0;
        if (holding <= fewest) {
            fewest = holding;
            best = piece;
        }
    }
    return best;
}

std::optional<std::string> DocumentSearchIndex::shortTermsKey(std::string_view text) {
    if (text.empty() || narrows(text)) return std::nullopt;
    std::string key;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            key += asciiLower(text.substr(at, 1));
            ++at;
            continue;
        }
        // Three-byte characters U+0900 to U+0DFF (the Indian scripts) have no case to fold.
        const bool indian = (lead == 0xE0 && at + 2 < text.size() &&
                             static_cast<unsigned char>(text[at + 1]) >= 0xA4 &&
                             static_cast<unsigned char>(text[at + 1]) <= 0xB7);
        // Other characters may have a case that asciiLower does not fold, so a key could miss
        // terms; the caller gets no key instead.
        if (!indian) return std::nullopt;
        key += text.substr(at, 3);
        at += 3;
    }
    return key;
}

std::string DocumentSearchIndex::termsOf(const std::string& table) {
    // The bounds take in the terms that begin with a key: for "a1", binding "a1" and "a2" does so.
    return std::string("SELECT term FROM ") + searchedOf(table).index + "_terms WHERE term >= ? AND term < ?";
}

std::string DocumentSearchIndex::rowsMatching(const std::string& table) {
    const std::string index = searchedOf(table).index;
    // MATCH on the index's own name searches all its columns; the placeholder takes a text made by
    // matchOf.
    return "SELECT rowid AS found FROM " + index + " WHERE " + index + " MATCH ?";
}

std::string DocumentSearchIndex::partyNamesOf(const std::string& table) { return namesOf(searchedOf(table)); }

}  // namespace qv
