#pragma once

#include <string>
#include <string_view>

namespace qv {

// Text helpers shared by the tables, the money utilities and the validators. Letters are folded
// in ASCII only: every label and code of the tables is ASCII, and other bytes pass unchanged.
class TextUtil {
public:
    // Without leading and trailing white space, including the Unicode blanks that pasted text
    // tends to carry (no-break space, ideographic space, byte-order mark ...).
    static std::string_view trim(std::string_view text);
    static bool isBlank(std::string_view text) { return trim(text).empty(); }
    static std::string toLower(std::string_view text);
    static std::string toUpper(std::string_view text);
    static bool equalsIgnoreCase(std::string_view a, std::string_view b);
    // Length in bytes of the white-space character that starts `text`, 0 when it starts with none.
    static std::size_t leadingSpaceLength(std::string_view text);
    // Length in bytes of the white-space character that ends `text`, 0 when it ends with none.
    static std::size_t trailingSpaceLength(std::string_view text);
};

}  // namespace qv
