/*
 * Reads single members out of a document's JSON map and turns them into the values and texts an
 * e-document request carries. The readers look the key up without adding it, so the map stays
 * unchanged. hasText and rupees build on text and integer and so inherit their idea of what counts
 * as absent.
 */
#include "services/edocuments/DocumentMapFields.h"

#include "base/LocalTime.h"
#include "domain/CommonUtil.h"

#include <cstdio>

namespace qv {

std::optional<std::string> DocumentMapFields::text(const Json& doc, const char* key) {
    const auto found = doc.find(key);
    if (found == doc.end() || found->is_null()) return std::nullopt;
    // A member that is not a string comes back as its JSON text, so a stored 560001 reads as
    // "560001".
    return found->is_string() ? found->get<std::string>() : found->dump();
}

bool DocumentMapFields::hasText(const Json& doc, const char* key) {
    const auto found = text(doc, key);
    return found && !found->empty();
}

std::optional<std::int64_t> DocumentMapFields::integer(const Json& doc, const char* key) {
    const auto found = doc.find(key);
    // No conversion is tried: "12" as text or 12.0 as a fraction both read as absent.
    if (found == doc.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

Json DocumentMapFields::value(const Json& doc, const char* key) {
    const auto found = doc.find(key);
    return found == doc.end() ? Json(nullptr) : *found;
}

std::string DocumentMapFields::rupees(const Json& doc, const char* key) {
    return CommonUtil::paiseToRupees(integer(doc, key));
}

std::string DocumentMapFields::localDate(std::int64_t ms) {
    const std::tm tm = LocalTime::fields(ms);
    // Room for any three ints the fields may hold, so no year is ever cut short.
    char text[3 * 11 + 3];
    // tm_mon counts from 0 and tm_year from 1900, so 5, 3 and 124 print as "05/04/2024".
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return text;
}

Json DocumentMapFields::textOrNull(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    const auto first = text->find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return nullptr;
    // The last position exists because a first one was found. " ab " gives 1 and 2, so 2 - 1 + 1 =
    // 2 characters are kept.
    return text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace qv
