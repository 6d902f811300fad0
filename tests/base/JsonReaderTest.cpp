#include "base/JsonReader.h"
#include "support/CollidingNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace {

// The reader must give what Json::parse gives, member order and kinds of number included.
TEST(JsonReaderTest, ReadsEveryTextAsJsonParseDoes) {
    std::string wide = "{";
    for (int i = 0; i < 300; ++i) wide += (i ? ",\"c" : "\"c") + std::to_string(i) + "\":[" + std::to_string(i) + ",{\"n\":null}]";
    wide += "}";
    // Past the few members a row holds, names are looked up another way: each named twice, the
    // second time with another value, and one a third time.
    std::string wideTwice = "{";
    for (int i = 0; i < 600; ++i) wideTwice += (i ? ",\"d" : "\"d") + std::to_string(i % 300) + "\":" + std::to_string(i);
    wideTwice += ",\"d7\":\"third\"}";
    const std::string texts[] = {
        "null", "true", "0", "-12", "18446744073709551615", "9223372036854775807", "-9223372036854775808",
        "1.5e3", "\"caf\\u00e9 \\\"quoted\\\" \\n\"", "[]", "{}", "[[],{},[[1]]]",
        R"({"party_name":"A","nested":{"z":1,"a":[true,false,null]},"amount":12.25})",
        // A member named twice keeps its first place and its last value.
        R"({"a":1,"b":2,"a":{"x":3}})",
        R"([{"k":1,"k":2},{"k":3}])",
        wide,
        wideTwice,
        "  {\"spaced\" : [ 1 , 2 ] }  ",
    };
    for (const std::string& text : texts) {
        const Json expected = Json::parse(text);
        const Json read = JsonReader::parse(text);
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(read.dump(), expected.dump()) << text;
        EXPECT_EQ(read.type(), expected.type()) << text;
    }
    EXPECT_EQ(JsonReader::parse(R"({"a":1,"b":2,"a":3})").dump(), R"({"a":3,"b":2})");
}

// Names chosen to share one value of the library's string hash are read as any others, a name
// among them named twice included.
TEST(JsonReaderTest, ReadsNamesThatShareOneHashValue) {
    std::vector<std::string> names = CollidingNames::make(2000);
    const std::hash<std::string_view> hash;
    for (const std::string& name : names) ASSERT_EQ(hash(name), hash(names.front())) << "the names do not collide";
    ASSERT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

    for (std::size_t i = 0; i < names.size(); i += 97) names.push_back(names[i]);
    const std::string text = CollidingNames::objectOf(names);
    const Json read = JsonReader::parse(text);
    EXPECT_EQ(read.size(), 2000u);
    EXPECT_EQ(read.dump(), Json::parse(text).dump());
    EXPECT_EQ(read.at(names[97]), 2001) << "the value of its second place, after the first name's";
}

TEST(JsonReaderTest, TextThatIsNotJsonIsDiscarded) {
    const std::string texts[] = {"", "   ", "{", "[1,2", "{\"a\":}", "{\"a\":1}x", "nul", "[1,]", "{'a':1}", "\"open"};
    for (const std::string& text : texts) {
        EXPECT_TRUE(JsonReader::parse(text).is_discarded()) << text;
        EXPECT_TRUE(Json::parse(text, nullptr, false).is_discarded()) << text;
    }
}

}  // namespace
}  // namespace qv
