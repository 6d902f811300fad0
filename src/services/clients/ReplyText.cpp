/*
 * Makes reply bytes readable in two independent ways. toUtf8 takes the charset from the
 * Content-Type and converts the bytes, by hand for Latin-1 and through Qt for other encodings Qt
 * knows. errorOf takes a refusal's body and picks out a short message, looking into JSON objects
 * and dropping markup and long text. Neither reports a failure: unknown charsets give the bytes
 * back, and unusable bodies give empty text.
 */
#include "services/clients/ReplyText.h"

#include "base/Json.h"
#include "base/JsonDepth.h"
#include "services/clients/ServerCall.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    // Quotes are stripped along with blanks because a charset value may be written in quotes.
    const auto first = text.find_first_not_of(" \t\"");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\"");
    return text.substr(first, last - first + 1);
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            // Code points 0x80 to 0xFF take two bytes in UTF-8: the top two bits go into the
            // first, the low six into the second. So 0xE9 becomes 0xC3 0xA9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Longer plain text is a page of some proxy or server, not a message.
constexpr std::size_t kMaxPlainError = 200;

std::string jsonErrorText(const Json& reply) {
    if (!reply.is_object()) return {};
    for (const char* key : {"error", "message"}) {
        const auto found = reply.find(key);
        if (found == reply.end()) continue;
        if (found->is_string()) return found->get<std::string>();
        // An error object is searched in the same way, so {"error": {"message": "Bad code"}} gives
        // "Bad code". A number or null under "error" moves on to "message" instead.
        if (found->is_object()) return jsonErrorText(*found);
    }
    return {};
}

}  // namespace

std::string ReplyText::errorOf(const std::string& body) {
    const auto first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::string text = body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
    if (text.front() == '{' || text.front() == '[') {
        // The depth is checked before parsing, and the limit also bounds the recursion in
        // jsonErrorText.
        if (JsonDepth::exceeds(text, ServerCall::kMaxReplyDepth)) return {};
        // Malformed JSON parses to a discarded value, which is not an object and so gives empty
        // text.
        return jsonErrorText(Json::parse(text, nullptr, false));
    }
    if (text.front() == '<' || text.size() > kMaxPlainError) return {};
    return text;
}

std::string ReplyText::charsetOf(std::string_view contentType) {
    const std::string lowered = lower(contentType);
    std::string_view rest = lowered;
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        const std::string_view part = trimmed(rest.substr(0, semicolon));
        // "charset=" is 8 characters long. In charset="utf-8" the first trim takes the closing
        // quote and the second the opening one, leaving utf-8.
        if (part.starts_with("charset=")) return std::string(trimmed(part.substr(8)));
        if (semicolon == std::string_view::npos) break;
        rest = rest.substr(semicolon + 1);
    }
    return {};
}

std::string ReplyText::toUtf8(const std::string& bytes, std::string_view contentType) {
    const std::string charset = charsetOf(contentType);
    if (charset.empty() || charset == "utf-8" || charset == "utf8") return bytes;
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii") return latin1ToUtf8(bytes);
    const auto encoding = QStringDecoder::encodingForName(charset.c_str());
    if (!encoding) return bytes;
    QStringDecoder decoder(*encoding);
    // fromRawData does not copy, so bytes must stay alive while decode runs; the QString it yields
    // owns its text.
    const QString text = decoder.decode(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    return text.toStdString();
}

}  // namespace qv
