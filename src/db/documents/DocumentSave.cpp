/*
 * Converts a save to and from its "<instant>:<machine>" text and writes that text to the line_save
 * column of the document's row. The parser gives none for text that name() could not have produced
 * from a valid instant and machine.
 */
#include "db/documents/DocumentSave.h"

#include "db/DbSession.h"

#include <cstdint>

namespace qv {

std::string DocumentSave::name() const { return std::to_string(at) + ':' + deviceId; }

std::optional<DocumentSave> DocumentSave::parse(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    const std::size_t colon = text.find(':');
    // The first colon splits the text, so a machine id may hold colons itself: "12:a:b" gives
    // instant 12 and machine "a:b".
    if (colon == 0 || colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
    DocumentSave save;
    for (std::size_t i = 0; i < colon; ++i) {
        // The limit is tested before multiplying: at most 922337203685477579 passes, and ten times
        // that plus 9 still fits in 64 bits.
        if (text[i] < '0' || text[i] > '9' || save.at > (INT64_MAX - 9) / 10) return std::nullopt;
        save.at = save.at * 10 + (text[i] - '0');
    }
    save.deviceId = text.substr(colon + 1);
    return save;
}

const std::vector<DocumentSave::Table>& DocumentSave::tables() {
    static const std::vector<Table> tables = {{"challan", "doc_id"},
                                              {"invoice", "doc_id"},
                                              {"credit_debit_note", "doc_id"},
                                              {"order_entry", "order_entry_id"},
                                              {"quo_proforma", "quo_proforma_id"}};
    return tables;
}

void DocumentSave::markRow(DbSession& session, const std::string& docId, const DocumentSave& save) {
    // Written with the save's own rows, in its transaction: the version the save raised covers it.
    for (const Table& table : tables()) {
        const std::string sql = std::string("UPDATE ") + table.name + " SET line_save = ? WHERE " + table.key + " = ?";
        // The first table with a matching row ends the search; an id found in none changes nothing
        // and raises no error.
        if (session.execute(sql, Json::array({save.name(), docId})) > 0) return;
    }
}

}  // namespace qv
