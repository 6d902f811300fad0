#pragma once

#include "base/Json.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class DbSession;

// One save of a document: the instant and the machine it stamped on every row it wrote. Two
// installs may share a machine id (a cloned disk, two accounts of one computer), so the machine
// alone does not tell their saves apart; the instant does. The document's row names the save
// that wrote its figures and lines (its line_save), and keeps that name through later changes
// of the row alone (a status, a number), so every machine knows which lines go with the row it
// keeps. Rows written before rows named their save have none.
struct DocumentSave {
    std::int64_t at = 0;
    std::string deviceId{};

    auto operator<=>(const DocumentSave&) const = default;

    // The save as the document's row names it: "<instant>:<machine>".
    std::string name() const;
    // The save a line_save value names; none for an empty or foreign value.
    static std::optional<DocumentSave> parse(const Json& value);

    // The tables whose rows are documents whose lines a save writes afresh, with their keys.
    struct Table {
        const char* name;
        const char* key;
    };
    static const std::vector<Table>& tables();

    // Names `save` on the row of the document `docId`, whichever document table holds it.
    static void markRow(DbSession& session, const std::string& docId, const DocumentSave& save);
};

}  // namespace qv
