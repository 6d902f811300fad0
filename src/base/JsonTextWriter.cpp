#include "base/JsonTextWriter.h"

#include "base/Json.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// What one call writes (separator, name, value) gathered on the stack and added to the text in
// one piece: a large file writes hundreds of thousands of members, and every addition to the
// text has a cost of its own.
class JsonTextWriter::Piece {
public:
    explicit Piece(std::string& out) : out_(out) {}
    ~Piece() { out_.append(text_, size_); }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    void add(std::string_view text) {
        if (size_ + text.size() > sizeof text_) {
            flush();
            out_.append(text);
            return;
        }
        std::memcpy(text_ + size_, text.data(), text.size());
        size_ += text.size();
    }
    void add(char c) {
        if (size_ == sizeof text_) flush();
        text_[size_++] = c;
    }
    // The text between quotes, escaped as the library escapes it unless it is plain.
    void addQuoted(std::string_view text) {
        if (!plain(text)) {
            add(Json(std::string(text)).dump());
            return;
        }
        add('"');
        add(text);
        add('"');
    }
    void flush() {
        out_.append(text_, size_);
        size_ = 0;
    }

private:
    std::string& out_;
    char text_[256];
    std::size_t size_ = 0;
};

void JsonTextWriter::lineBreak(Piece& piece, bool comma) {
    const std::size_t indent = 2 * filled_.size();
    if (indent + 2 <= kBreak.size()) {
        piece.add(kBreak.substr(comma ? 0 : 1, indent + (comma ? 2 : 1)));
        return;
    }
    if (comma) piece.add(',');
    piece.add('\n');
    piece.flush();
    out_.append(indent, ' ');
}

// The separator before a value or a member: nothing after a member's name or at the top, else a
// comma after an earlier entry, a line break and the indent.
void JsonTextWriter::separate(Piece& piece) {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty()) return;
    const bool comma = filled_.back();
    filled_.back() = true;
    lineBreak(piece, comma);
}

JsonTextWriter& JsonTextWriter::key(std::string_view name) {
    Piece piece(out_);
    separate(piece);
    piece.addQuoted(name);
    piece.add(": ");
    afterKey_ = true;
    return *this;
}

void JsonTextWriter::open(char bracket) {
    {
        Piece piece(out_);
        separate(piece);
        piece.add(bracket);
    }
    filled_.push_back(false);
}

void JsonTextWriter::close(char bracket) {
    Piece piece(out_);
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled) lineBreak(piece, false);
    piece.add(bracket);
}

void JsonTextWriter::beginObject() { open('{'); }
void JsonTextWriter::endObject() { close('}'); }
void JsonTextWriter::beginArray() { open('['); }
void JsonTextWriter::endArray() { close(']'); }

void JsonTextWriter::string(std::string_view text) {
    Piece piece(out_);
    separate(piece);
    piece.addQuoted(text);
}

void JsonTextWriter::integer(std::int64_t value) {
    Piece piece(out_);
    separate(piece);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    piece.add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Reals are rare in the files written this way; the library's shortest round-trip form keeps
// them as dump() writes them ("0.0", "18.0", "0.25").
void JsonTextWriter::real(double value) {
    Piece piece(out_);
    separate(piece);
    piece.add(Json(value).dump());
}

}  // namespace qv
