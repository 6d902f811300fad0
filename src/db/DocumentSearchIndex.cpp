#include "db/DocumentSearchIndex.h"

#include <optional>
#include <stdexcept>

namespace qv {

namespace {

struct SearchedTable {
    const char* table;
    const char* index;
    const char* columns;  // the searched columns, in the index's order
};

const SearchedTable kSearched[] = {
    {"invoice", "invoice_search", "doc_number, party_name, status"},
    {"credit_debit_note", "note_search", "doc_number, party_name"},
};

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
        out += row + "." + columns.substr(first, end - first) + kPadding;
        start = end + 1;
    }
    return out;
}

std::string addRow(const SearchedTable& s, const std::string& row) {
    return std::string("INSERT INTO ") + s.index + " (rowid, " + s.columns + ") VALUES (" + row + ".rowid, " +
           valuesOf(row, s.columns) + ");";
}

std::string removeRow(const SearchedTable& s, const std::string& row) {
    return std::string("DELETE FROM ") + s.index + " WHERE rowid = " + row + ".rowid;";
}

// Whether `byte` starts a UTF-8 character (is not a continuation byte).
bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

SummarySchema DocumentSearchIndex::schema() {
    SummarySchema schema;
    for (const SearchedTable& s : kSearched) {
        const std::string index = s.index;
        schema.tables.push_back("CREATE VIRTUAL TABLE " + index + " USING fts5(" + s.columns +
                                ", tokenize = 'trigram')");
        schema.triggers.push_back(
            SummarySchema::afterTrigger(index + "_insert", std::string("INSERT ON ") + s.table, addRow(s, "NEW")));
        schema.triggers.push_back(
            SummarySchema::afterTrigger(index + "_delete", std::string("DELETE ON ") + s.table, removeRow(s, "OLD")));
        schema.triggers.push_back(SummarySchema::afterTrigger(
            index + "_update", std::string("UPDATE OF ") + s.columns + " ON " + s.table,
            removeRow(s, "OLD") + addRow(s, "NEW")));
        schema.clear.push_back("DELETE FROM " + index);
        schema.tables.push_back("CREATE VIRTUAL TABLE " + index + "_terms USING fts5vocab(" + index + ", 'row')");
        schema.fill.push_back("INSERT INTO " + index + " (rowid, " + s.columns + ") SELECT d.rowid, " +
                              valuesOf("d", s.columns) + " FROM " + s.table + " d");
        for (const char* event : {"_insert", "_delete", "_update"}) schema.objects.emplace_back("TRIGGER", index + event);
        schema.objects.emplace_back("TABLE", index + "_terms");
        schema.objects.emplace_back("TABLE", index);
    }
    return schema;
}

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
        if (c == '"') match += '"';
        match += c;
    }
    return match + "\"";
}

std::string DocumentSearchIndex::tailMatchOf(std::string_view text) {
    constexpr int kTailCharacters = 6;
    std::size_t start = text.size();
    for (int characters = 0; start > 0 && characters < kTailCharacters;) {
        --start;
        if (startsCharacter(text[start])) ++characters;
    }
    return matchOf(text.substr(start));
}

std::optional<std::string> DocumentSearchIndex::shortTermsKey(std::string_view text) {
    if (text.empty() || narrows(text)) return std::nullopt;
    std::string key;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            key += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead - 'A' + 'a' : lead);
            ++at;
            continue;
        }
        // Three-byte characters U+0900 to U+0DFF (the Indian scripts) have no case to fold.
        const bool indian = (lead == 0xE0 && at + 2 < text.size() &&
                             static_cast<unsigned char>(text[at + 1]) >= 0xA4 &&
                             static_cast<unsigned char>(text[at + 1]) <= 0xB7);
        if (!indian) return std::nullopt;
        key += text.substr(at, 3);
        at += 3;
    }
    return key;
}

std::string DocumentSearchIndex::termsOf(const std::string& table) {
    return std::string("SELECT term FROM ") + searchedOf(table).index + "_terms WHERE term >= ? AND term < ?";
}

std::string DocumentSearchIndex::candidatesOf(const std::string& table) {
    const SearchedTable& s = searchedOf(table);
    return std::string("FROM ") + s.index + " s CROSS JOIN " + s.table + " d ON d.rowid = s.rowid WHERE " + s.index +
           " MATCH ?";
}

}  // namespace qv
