/*
 * Walks the text byte by byte, copying kept bytes and writing the others as hex escapes; the two
 * named forms differ only in the marks they keep.
 */
#include "domain/PercentEncoding.h"

namespace qv {

std::string PercentEncoding::encode(std::string_view text, std::string_view keptMarks) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because a negative char would give a wrong table index below.
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alnum || (byte < 0x80 && keptMarks.find(c) != std::string_view::npos)) {
            out += c;
        } else {
            // The high half of the byte comes first: "é" is C3 A9 in UTF-8 and becomes %C3%A9.
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string PercentEncoding::uriComponent(std::string_view text) { return encode(text, "-_.!~*'()"); }

std::string PercentEncoding::pathSegment(std::string_view text) { return encode(text, "-._~"); }

}  // namespace qv
