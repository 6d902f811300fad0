#pragma once

#include <string>
#include <string_view>

namespace qv {

// Turns reply bytes into UTF-8 text by the charset of their Content-Type.
class ReplyText {
public:
    // The lower-cased `charset` parameter of a Content-Type value; empty when none is named.
    static std::string charsetOf(std::string_view contentType);
    // UTF-8 (and no charset, as JSON is UTF-8) pass through; ISO-8859-1, US-ASCII and the UTF-16
    // and UTF-32 forms are converted; bytes in an unknown charset are passed through unchanged.
    static std::string toUtf8(const std::string& bytes, std::string_view contentType);
    // What a refusal's body says, for a person to read: the "error" (else "message") text of a
    // JSON object, a short plain text as it stands; empty for anything else (other JSON, markup,
    // a page of text), which is for the log, not the user.
    static std::string errorOf(const std::string& body);
};

}  // namespace qv
