#include "base/JsonTextWriter.h"

#include "base/Json.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace qv {
namespace {

// Writes a document through the writer, walking a tree of values, so the text can be set
// against the tree's own dump(2).
void writeValue(JsonTextWriter& out, const Json& value) {
    if (value.is_object()) {
        out.beginObject();
        for (const auto& [name, member] : value.items()) {
            out.key(name);
            writeValue(out, member);
        }
        out.endObject();
    } else if (value.is_array()) {
        out.beginArray();
        for (const Json& element : value) writeValue(out, element);
        out.endArray();
    } else if (value.is_string()) {
        out.string(value.get<std::string>());
    } else if (value.is_number_float()) {
        out.real(value.get<double>());
    } else {
        out.integer(value.get<std::int64_t>());
    }
}

TEST(JsonTextWriterTest, TextIsWhatTheTreeDumpsWithTwoSpaces) {
    const char* const documents[] = {
        R"({})",
        R"([])",
        R"({"a": {}, "b": [], "c": [[], {}], "d": [{"e": []}]})",
        R"({"n": [0, -1, 9223372036854775807, -9223372036854775808], "r": [0.0, 18.0, 0.25, -12.5, 0.1]})",
        R"({"quote \" back \\ tab \t new \n": "bell \u0007 del \u007f é ₹ 😀 \"x\""})",
        R"([{"gstin": "27AAACR0001B1ZE", "inv": [{"inum": "INV/1", "itms": [{"num": 1}]}]}, {"gstin": ""}])",
        // Nested past the indents written in one piece.
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1, {\"a\": [2]}]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    };
    // A document longer than the writer holds back at once, with a name and texts longer too.
    const std::string longText(5000, 'x');
    const std::string longDocument = "{\"" + longText + "\": [\"" + longText + "\", \"" + longText + "\"], \"b\": \"" +
                                     longText + "\u00e9\"}";
    std::vector<const char*> all(std::begin(documents), std::end(documents));
    all.push_back(longDocument.c_str());
    for (const char* text : all) {
        SCOPED_TRACE(text);
        const Json tree = Json::parse(text);
        std::string written;
        JsonTextWriter out(written);
        writeValue(out, tree);
        EXPECT_EQ(written, tree.dump(2));
    }
}

TEST(JsonTextWriterTest, MalformedUtf8IsRefusedAsTheTreeRefusesIt) {
    std::string written;
    JsonTextWriter out(written);
    out.beginArray();
    EXPECT_THROW(out.string("\xff\xfe"), Json::exception);
}

}  // namespace
}  // namespace qv
