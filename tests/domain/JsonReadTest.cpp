/*
 * Pins down how each JsonRead function turns a JSON value into a C++ one: what it does with a
 * missing key, a null, a value of another type and a number out of range. The main test is a
 * table; each reader is wrapped so that its result becomes a string, and a thrown AppError becomes
 * a marker string, which lets results of different types share one comparison. Two smaller tests
 * cover the error message and input that is not an object.
 */
#include "domain/JsonRead.h"

#include "base/AppError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Texts are shown in quotes, so this marker cannot be mistaken for a text that was read.
const char* const kThrows = "<throws>";

// The quotes keep three results apart: absent, the empty text "", and the text "null". The show
// overloads must stay above reader, because its call on standard and built-in types finds only
// those declared before the template.
std::string show(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "<absent>"; }
std::string show(const std::string& v) { return show(std::optional<std::string>(v)); }
std::string show(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "<absent>"; }
std::string show(std::int64_t v) { return std::to_string(v); }
std::string show(const Decimal& v) { return v.toString(); }

using Reader = std::function<std::string(const Json&)>;

template <typename F>
Reader reader(F f) {
    // The key is fixed at "k", the one the table loop fills in. f is captured by value, so the
    // Reader outlives the argument it was built from.
    return [f](const Json& m) { return show(f(m, "k")); };
}

struct Case {
    const char* kind;
    Reader read;
    Json value;  // discarded -> key absent
    std::string expected;
};

TEST(JsonReadTest, ConversionKinds) {
    const auto requiredText = reader(&JsonRead::requiredText);
    const auto optionalText = reader(&JsonRead::optionalText);
    const auto textOrEmpty = reader(&JsonRead::textOrEmpty);
    // A lambda is needed because strictInt is called both with and without a third argument, and a
    // function pointer carries no default argument.
    const auto strictInt = reader([](const Json& m, std::string_view k) { return JsonRead::strictInt(m, k); });
    const auto strictInt1 = reader([](const Json& m, std::string_view k) { return JsonRead::strictInt(m, k, 1); });
    const auto optionalInt = reader(&JsonRead::optionalInt);
    const auto lenientInt = reader(&JsonRead::lenientInt);
    const auto date = reader(&JsonRead::date);
    const auto requiredDate = reader(&JsonRead::requiredDate);
    const auto looseDate = reader(&JsonRead::looseDate);
    const auto optionalLooseDate = reader(&JsonRead::optionalLooseDate);
    const auto quantity = reader(&JsonRead::quantity);
    // A default Json would be null, which is a separate case: a key that is present but null. The
    // discarded state marks a key that is not there at all.
    const Json absent = Json::value_t::discarded;

    // Lenient integers treat numbers and texts differently: 1250.9 is cut towards zero to 1250,
    // but the text "12.5" gives 0, not 12. Values beyond 64 signed bits, such as 1e300, also give
    // 0, whereas the strict reader throws for 18446744073709551615.
    const std::vector<Case> cases = {
        {"required text", requiredText, absent, "\"null\""},
        {"required text", requiredText, nullptr, "\"null\""},
        {"required text", requiredText, "abc", "\"abc\""},
        {"required text", requiredText, 42, "\"42\""},
        {"required text", requiredText, true, "\"true\""},
        {"optional text", optionalText, absent, "<absent>"},
        {"optional text", optionalText, nullptr, "<absent>"},
        {"optional text", optionalText, "", "\"\""},
        {"optional text", optionalText, 7, "\"7\""},
        {"text or empty", textOrEmpty, absent, "\"\""},
        {"text or empty", textOrEmpty, nullptr, "\"\""},
        {"text or empty", textOrEmpty, "dev", "\"dev\""},
        {"strict int", strictInt, absent, "0"},
        {"strict int default", strictInt1, nullptr, "1"},
        {"strict int", strictInt, 5, "5"},
        {"strict int", strictInt, -5, "-5"},
        {"strict int", strictInt, "3", kThrows},
        {"strict int", strictInt, 2.0, kThrows},
        {"strict int", strictInt, true, kThrows},
        {"strict int", strictInt, 18446744073709551615ULL, kThrows},
        {"optional int", optionalInt, absent, "<absent>"},
        {"optional int", optionalInt, 125000, "125000"},
        {"optional int", optionalInt, "125000", kThrows},
        {"lenient int", lenientInt, absent, "0"},
        {"lenient int", lenientInt, "3", "3"},
        {"lenient int", lenientInt, " -12 ", "-12"},
        {"lenient int", lenientInt, 1250.9, "1250"},
        {"lenient int", lenientInt, -1250.9, "-1250"},
        {"lenient int", lenientInt, "abc", "0"},
        {"lenient int", lenientInt, "12.5", "0"},
        {"lenient int", lenientInt, "99999999999999999999", "0"},
        {"lenient int", lenientInt, true, "0"},
        {"lenient int", lenientInt, 1e300, "0"},
        {"date", date, absent, "0"},
        {"date", date, 1700000000000LL, "1700000000000"},
        {"date", date, "2024-01-01", kThrows},
        {"required date", requiredDate, absent, kThrows},
        {"required date", requiredDate, nullptr, kThrows},
        {"required date", requiredDate, 1700000000000LL, "1700000000000"},
        {"required date", requiredDate, "1700000000000", kThrows},
        {"loose date", looseDate, absent, "0"},
        {"loose date", looseDate, "2024-01-01", "0"},
        {"loose date", looseDate, 1.5, "0"},
        {"loose date", looseDate, 86400000, "86400000"},
        {"optional loose date", optionalLooseDate, absent, "<absent>"},
        {"optional loose date", optionalLooseDate, "x", "0"},
        {"optional loose date", optionalLooseDate, 5, "5"},
        {"quantity", quantity, absent, "0"},
        {"quantity", quantity, "2.50", "2.5"},
        {"quantity", quantity, 2.5, "2.5"},
        {"quantity", quantity, 12, "12"},
        {"quantity", quantity, "1e-3", "0.001"},
        {"quantity", quantity, 1e-7, "0.0000001"},
        {"quantity", quantity, "two", kThrows},
        {"quantity", quantity, true, kThrows},
    };
    for (const auto& c : cases) {
        Json m = Json::object();
        // An unrelated key keeps the object non-empty, so an absent case means a missing key and
        // not an empty map.
        m["other"] = "x";
        if (!c.value.is_discarded()) m["k"] = c.value;
        std::string got;
        // Caught inside the loop so that the remaining rows still run. An exception of another
        // type is not turned into the marker and fails the test.
        try {
            got = c.read(m);
        } catch (const AppError&) {
            got = kThrows;
        }
        EXPECT_EQ(got, c.expected) << c.kind << " of " << (c.value.is_discarded() ? "<absent>" : c.value.dump());
    }
}

TEST(JsonReadTest, FailureNamesTheKey) {
    Json row = {{"sync_version", "3"}};
    // A try block is used instead of EXPECT_THROW because the message has to be examined.
    try {
        JsonRead::strictInt(row, "sync_version");
        FAIL() << "text accepted as a strict integer";
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find("sync_version"), std::string::npos) << e.what();
    }
    EXPECT_THROW(JsonRead::requiredDate(Json::object(), "created_at"), AppError);
}

// A null, an array or a bare text behaves like an object without the key: each reader gives its
// usual fallback, here 7 for the strict integer, and does not throw.
TEST(JsonReadTest, NonObjectReadsAsAllAbsent) {
    for (const Json& notAMap : {Json(), Json::array({1, 2}), Json("text")}) {
        EXPECT_EQ(JsonRead::requiredText(notAMap, "k"), "null");
        EXPECT_EQ(JsonRead::strictInt(notAMap, "k", 7), 7);
        EXPECT_FALSE(JsonRead::optionalText(notAMap, "k").has_value());
    }
}

}  // namespace
}  // namespace qv
