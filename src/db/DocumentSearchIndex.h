#pragma once

#include "db/SummarySchema.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Local full-text indexes (SQLite FTS5, trigram tokenizer) over the searched text of the invoice
// and note lists beside the party name: `invoice_search` (number, status) and `note_search`
// (number), one row per document under the document's rowid, kept by triggers so every writer, a
// sync pull included, keeps them right; each value ends in two padding characters, so a text of
// one or two characters begins some trigram of every value that holds it, and the terms table
// `<index>_terms` lists the trigrams. Party names are few where documents are many (hundreds to a
// hundred thousand), so they are not in the index: `<index>_names` lists every party name the
// table's rows have held, a text is matched against those, and each matching name's newest
// documents are read from the party page index, so a rare party's page costs the same however
// many documents the book has. A search reads these for the documents that may hold its text
// instead of every document of the year; the caller still applies its own LIKE test to those
// few, so what is found is exactly what the LIKE finds.
// Never synchronised; installed and filled with the ledger summaries.
class DocumentSearchIndex {
public:
    static SummarySchema schema();

    // The column whose values are listed in `<index>_names` instead of the trigram index.
    static constexpr const char* kNameColumn = "party_name";

    // Whether the index can narrow a search for `text` (trigrams need three characters).
    static bool narrows(std::string_view text);
    // The MATCH argument that finds `text` anywhere in an indexed column.
    static std::string matchOf(std::string_view text);
    // The four characters of `text` (three or more) that the fewest of `sample` (values of the
    // newest documents) hold, the later ones on a tie; the whole text when shorter. Every document
    // holding the text holds them too, and a phrase of two trigrams that few documents share is
    // read far faster than the whole text's, whose trigrams most documents share (a number's
    // series, a status), so the index offers a few more documents for the LIKE test to drop, sooner.
    static std::string rarestPieceOf(std::string_view text, const std::vector<std::string>& sample);
    // A text of one or two characters as the index keeps it (ASCII letters in lower case), when
    // its characters are ASCII or of the Indian scripts, which have no other case; the index's
    // terms that begin with it are the trigrams of every value holding the text. Nothing for
    // other texts, whose folding the index may do differently: those are searched by walking.
    static std::optional<std::string> shortTermsKey(std::string_view text);
    // "SELECT term FROM <index>_terms WHERE term >= ? AND term < ?": the index's terms in a range.
    static std::string termsOf(const std::string& table);
    // "SELECT rowid AS found FROM <index> WHERE <index> MATCH ?".
    static std::string rowsMatching(const std::string& table);
    // The table listing every party name of `table` (column `party_name`).
    static std::string partyNamesOf(const std::string& table);
};

}  // namespace qv
