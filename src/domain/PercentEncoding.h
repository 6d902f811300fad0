#pragma once

#include <string>
#include <string_view>

namespace qv {

// Percent-encoding of UTF-8 text for addresses: ASCII letters and digits and the given marks stay,
// every other byte becomes %XX (upper-case hex).
class PercentEncoding {
public:
    static std::string encode(std::string_view text, std::string_view keptMarks);
    // As a URI component: keeps - _ . ! ~ * ' ( ) (RFC 2396 unreserved), so a blank is %20.
    static std::string uriComponent(std::string_view text);
    // As one path segment: keeps only - . _ ~, so "/", "?", "#" and "%" cannot change the path.
    static std::string pathSegment(std::string_view text);
};

}  // namespace qv
