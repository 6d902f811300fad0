#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Reads of a document's column map (`toJson` of an invoice, note or challan) as the e-document
// requests need them: a missing or null member reads as absent.
class DocumentMapFields {
public:
    static std::optional<std::string> text(const Json& doc, const char* key);
    // Absent, null or empty text is false.
    static bool hasText(const Json& doc, const char* key);
    static std::optional<std::int64_t> integer(const Json& doc, const char* key);
    // The member as it is, null when absent.
    static Json value(const Json& doc, const char* key);
    // Rupee text of a paise member: two decimals, "0" when absent.
    static std::string rupees(const Json& doc, const char* key);
    // The local date of epoch milliseconds as "dd/MM/yyyy".
    static std::string localDate(std::int64_t ms);
    // The text, or null when it is absent or blank once trimmed.
    static Json textOrNull(const std::optional<std::string>& text);
};

}  // namespace qv
