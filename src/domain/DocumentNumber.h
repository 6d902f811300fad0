#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

namespace qv {

// The number an invoice, a note or a quotation is known by and the kind of document it is. A
// draft has no number until it is numbered; a number stored as anything but text makes the row
// unreadable rather than being turned into text.
struct DocumentNumber {
    std::optional<std::string> docNumber{};
    std::string docType{};

    void readNumber(const Json& m);
    // Appends doc_number and doc_type, next to each other as the document tables store them.
    void writeNumber(Json& j) const;

    bool operator==(const DocumentNumber&) const = default;
};

}  // namespace qv
