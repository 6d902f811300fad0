/*
 * Trims and compares UTF-8 text without a locale. Trimming measures one space character at either
 * end and removes it until none is left, treating the byte order mark as a space too. Case folding
 * touches ASCII letters only, so other characters pass through byte for byte and lengths never
 * change.
 */
#include "domain/TextUtil.h"

#include <array>

namespace qv {

namespace {

// UTF-8 forms of the non-ASCII white-space characters.
constexpr std::array<std::string_view, 19> kWideSpaces{
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Returns the size in bytes of one space character, or 0 when the text starts with something else:
// 1 for a tab, 2 for a no-break space, 3 for an ideographic space.
std::size_t TextUtil::leadingSpaceLength(std::string_view text) {
    if (text.empty()) return 0;
    if (isAsciiSpace(text.front())) return 1;
    for (std::string_view wide : kWideSpaces)
        if (text.starts_with(wide)) return wide.size();
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

std::size_t TextUtil::trailingSpaceLength(std::string_view text) {
    // Needed before back(), which must not be called on an empty view.
    if (text.empty()) return 0;
    if (isAsciiSpace(text.back())) return 1;
    for (std::string_view wide : kWideSpaces)
        if (text.ends_with(wide)) return wide.size();
    return text.ends_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The result is a view into the caller's text and must not outlive it. A length of 0 ends each
// loop, so text made only of spaces shrinks to an empty view.
std::string_view TextUtil::trim(std::string_view text) {
    while (std::size_t n = leadingSpaceLength(text)) text.remove_prefix(n);
    while (std::size_t n = trailingSpaceLength(text)) text.remove_suffix(n);
    return text;
}

std::string TextUtil::toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

std::string TextUtil::toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

bool TextUtil::equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding keeps the length, so texts of different size cannot match; this also keeps b[i] in
    // range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace qv
