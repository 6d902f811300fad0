/*
 * Feeds literal replies to ReplyText and compares the text that comes back: bytes turned into
 * UTF-8, the error text picked out of a refused reply, and the charset name found in a content
 * type. The tests share no state, so a new case is one more row or call.
 */
#include "services/clients/ReplyText.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ReplyTextTest, RepliesAreDecodedByTheirNamedCharset) {
    const std::string rupeeUtf8 = "\xE2\x82\xB9";
    const struct {
        // The UTF-16 rows contain zero bytes, so they are built with an explicit length; a bare
        // literal would end at its first zero. In the plain UTF-16 row the leading FF FE is a byte
        // order mark for little-endian, and it must not appear in the result.
        std::string bytes;
        std::string contentType;
        std::string expected;
    } cases[] = {
        {"{\"n\":\"" + rupeeUtf8 + "\"}", "application/json", "{\"n\":\"" + rupeeUtf8 + "\"}"},
        {"{\"n\":\"" + rupeeUtf8 + "\"}", "application/json; charset=utf-8", "{\"n\":\"" + rupeeUtf8 + "\"}"},
        {"caf\xE9", "text/plain; charset=ISO-8859-1", "caf\xC3\xA9"},
        {"caf\xE9", "text/plain;charset=\"latin1\"", "caf\xC3\xA9"},
        {std::string("\xFF\xFEh\0i\0", 6), "application/json; charset=UTF-16", "hi"},
        {std::string("\0h\0i", 4), "application/json; charset=utf-16be", "hi"},
        {"raw\xE9", "text/plain; charset=x-unknown", "raw\xE9"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplyText::toUtf8(c.bytes, c.contentType), c.expected) << c.contentType;
}

TEST(ReplyTextTest, ARefusalShowsTheServersErrorTextNotItsBody) {
    const struct {
        std::string body;
        // Empty means the body holds no text fit to show. Plain text is trimmed, but 201
        // characters of it are already too long.
        std::string expected;
    } cases[] = {
        {R"({"error":"Invalid username or password","code":401})", "Invalid username or password"},
        {R"({"message":"down"})", "down"},
        {R"({"error":{"message":"Token expired","status":401}})", "Token expired"},
        {" busy \n", "busy"},
        {R"({"code":401})", ""},
        {R"(["a"])", ""},
        {R"({"error":)", ""},
        {"<html><body>502 Bad Gateway</body></html>", ""},
        {std::string(201, 'x'), ""},
        {std::string(200, '[') + std::string(200, ']'), ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplyText::errorOf(c.body), c.expected) << c.body;
}

TEST(ReplyTextTest, CharsetIsFoundAmongOtherParameters) {
    EXPECT_EQ(ReplyText::charsetOf("text/html; boundary=x; Charset=Windows-1252"), "windows-1252");
    EXPECT_EQ(ReplyText::charsetOf("application/json"), "");
    EXPECT_EQ(ReplyText::charsetOf(""), "");
}

}  // namespace
}  // namespace qv
