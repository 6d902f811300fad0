#include "base/JsonTextWriter.h"

#include "base/Json.h"

#include <algorithm>
#include <charconv>

namespace qv {

namespace {

// Text that goes between the quotes as it stands: printable ASCII other than the two characters
// JSON escapes. Anything else takes the library's own escaping, byte for byte what dump() writes
// (and its refusal of malformed UTF-8).
bool plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
}

// A comma, a line break and the indent of the usual depths, of which a break without a comma is
// the text after the comma.
constexpr std::string_view kBreak = ",\n                                                              ";

}  // namespace

// Text that does not fit behind what is held back: that goes first, and text longer than the
// whole room goes straight to the string.
void JsonTextWriter::putPastEnd(std::string_view text) {
    flush();
    if (text.size() > sizeof pending_) {
        out_.append(text);
        return;
    }
    put(text);
}

void JsonTextWriter::putQuoted(std::string_view text) {
    if (!plain(text)) {
        put(Json(std::string(text)).dump());
        return;
    }
    put('"');
    put(text);
    put('"');
}

void JsonTextWriter::flush() {
    out_.append(pending_, pendingSize_);
    pendingSize_ = 0;
}

// Once the outermost value is complete the whole text is in the string.
void JsonTextWriter::finishValue() {
    if (filled_.empty()) flush();
}

void JsonTextWriter::lineBreak(bool comma) {
    const std::size_t indent = 2 * filled_.size();
    if (indent + 2 <= kBreak.size()) {
        put(kBreak.substr(comma ? 0 : 1, indent + (comma ? 2 : 1)));
        return;
    }
    if (comma) put(',');
    put('\n');
    put(std::string(indent, ' '));
}

// The separator before a value or a member: nothing after a member's name or at the top, else a
// comma after an earlier entry, a line break and the indent.
void JsonTextWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty()) return;
    const bool comma = filled_.back();
    filled_.back() = true;
    lineBreak(comma);
}

JsonTextWriter& JsonTextWriter::key(std::string_view name) {
    separate();
    putQuoted(name);
    put(": ");
    afterKey_ = true;
    return *this;
}

void JsonTextWriter::open(char bracket) {
    separate();
    put(bracket);
    filled_.push_back(false);
}

void JsonTextWriter::close(char bracket) {
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled) lineBreak(false);
    put(bracket);
    finishValue();
}

void JsonTextWriter::beginObject() { open('{'); }
void JsonTextWriter::endObject() { close('}'); }
void JsonTextWriter::beginArray() { open('['); }
void JsonTextWriter::endArray() { close(']'); }

void JsonTextWriter::string(std::string_view text) {
    separate();
    putQuoted(text);
    finishValue();
}

void JsonTextWriter::integer(std::int64_t value) {
    separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    finishValue();
}

// Reals are rare in the files written this way; the library's shortest round-trip form keeps
// them as dump() writes them ("0.0", "18.0", "0.25").
void JsonTextWriter::real(double value) {
    separate();
    put(Json(value).dump());
    finishValue();
}

}  // namespace qv
