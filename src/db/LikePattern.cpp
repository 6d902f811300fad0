/*
 * Copies the text byte by byte between two wildcards, so "50%" becomes "%50\%%" and empty text
 * "%%".
 */
#include "db/LikePattern.h"

namespace qv {

std::string LikePattern::contains(std::string_view text) {
    std::string pattern = "%";
    pattern.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

}  // namespace qv
