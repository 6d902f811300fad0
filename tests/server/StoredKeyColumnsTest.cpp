/*
 * Runs a table of key column lists and rows through `StoredKeyColumns::keyValue` and compares each
 * result, in value and in JSON type, with the form expected. A key of two columns gives one text,
 * a compact JSON array of the members; a key of one column gives the member itself.
 */
#include "server/StoredKeyColumns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// The key columns of rows stored long ago hold the values written then; a value written in any
// other form today would no longer meet them, and a second row could take a name already held.
TEST(StoredKeyColumnsTest, KeyValuesKeepTheFormStoredRowsHold) {
    // The order here sets the order inside the text: company first, even when the row names the
    // party first.
    const std::vector<std::string> pair{"company_id", "party_name"};
    const std::vector<std::string> single{"party_name"};
    struct Case {
        const char* what;
        std::vector<std::string> key;
        Json row;
        // Empty when the row yields no key value, as when one of two members is null or absent.
        std::optional<Json> expected;
    };
    // `Json("[1,2]")` is a string holding those five characters, not a parsed array.
    const std::vector<Case> cases{
        {"two texts", pair, Json{{"company_id", "c1"}, {"party_name", "Ann"}}, Json(R"(["c1","Ann"])")},
        {"members in the key's order, not the row's", pair, Json{{"party_name", "Ann"}, {"company_id", "c1"}},
         Json(R"(["c1","Ann"])")},
        {"quotes, back slashes, control and wide characters escaped as JSON",
         pair, Json{{"company_id", "c1"}, {"party_name", "A \"b\" \\ \n \xe0\xa4\x85"}},
         Json("[\"c1\",\"A \\\"b\\\" \\\\ \\n \xe0\xa4\x85\"]")},
        {"true as 1, a whole real as a whole number", pair, Json{{"company_id", true}, {"party_name", 2.0}},
         Json("[1,2]")},
        {"a fractional real and an integer as they are", pair, Json{{"company_id", 7}, {"party_name", 2.5}},
         Json("[7,2.5]")},
        {"an empty member leaves no value", pair, Json{{"company_id", "c1"}, {"party_name", nullptr}}, std::nullopt},
        {"a missing member leaves no value", pair, Json{{"company_id", "c1"}}, std::nullopt},
        {"one text as itself", single, Json{{"party_name", "Ann"}}, Json("Ann")},
        {"one boolean as 0 or 1", single, Json{{"party_name", false}}, Json(0)},
        {"one whole real as a whole number", single, Json{{"party_name", 3.0}}, Json(3)},
    };
    for (const Case& c : cases) {
        const std::optional<Json> value = StoredKeyColumns::keyValue(c.key, c.row);
        // Both are set or both empty past this point, so the dereferences below hold.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.what;
        if (!value) continue;
        EXPECT_EQ(*value, *c.expected) << c.what;
        // JSON numbers compare equal across types, so 3.0 left as a real would pass the check
        // above against 3.
        EXPECT_EQ(value->type(), c.expected->type()) << c.what;
    }
}

}  // namespace
}  // namespace qv::test
