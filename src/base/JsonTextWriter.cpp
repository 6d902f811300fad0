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

}  // namespace

// A line break and the indent of the usual depths in one copy: a large file writes one per member.
void JsonTextWriter::newLine() {
    static constexpr std::string_view kBreak = "\n                                                               ";
    const std::size_t indent = 2 * filled_.size();
    if (indent < kBreak.size()) {
        out_.append(kBreak.data(), indent + 1);
        return;
    }
    out_ += '\n';
    out_.append(indent, ' ');
}

void JsonTextWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty()) return;
    if (filled_.back()) out_ += ',';
    filled_.back() = true;
    newLine();
}

JsonTextWriter& JsonTextWriter::key(std::string_view name) {
    beforeValue();
    quoted(name);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

void JsonTextWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    filled_.push_back(false);
}

void JsonTextWriter::close(char bracket) {
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled) newLine();
    out_ += bracket;
}

void JsonTextWriter::beginObject() { open('{'); }
void JsonTextWriter::endObject() { close('}'); }
void JsonTextWriter::beginArray() { open('['); }
void JsonTextWriter::endArray() { close(']'); }

void JsonTextWriter::quoted(std::string_view text) {
    if (!plain(text)) {
        out_ += Json(std::string(text)).dump();
        return;
    }
    out_ += '"';
    out_ += text;
    out_ += '"';
}

void JsonTextWriter::string(std::string_view text) {
    beforeValue();
    quoted(text);
}

void JsonTextWriter::integer(std::int64_t value) {
    beforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
}

// Reals are rare in the files written this way; the library's shortest round-trip form keeps
// them as dump() writes them ("0.0", "18.0", "0.25").
void JsonTextWriter::real(double value) {
    beforeValue();
    out_ += Json(value).dump();
}

}  // namespace qv
