#include "domain/documents/PostedVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {
namespace {

Json posted(const char* lineSave, const char* number) {
    Json row{{"status", "POSTED"}};
    if (lineSave) row["line_save"] = lineSave;
    if (number) row["doc_number"] = number;
    return row;
}

// Two postings of one draft are told apart by what either of their rows carries: a note that writes
// no lines keeps the draft's save, and a row from an earlier version names no save at all, yet each
// posting took a number of its own. A later change of one posting (a delete) keeps both.
TEST(PostedVersionTest, TwoPostingsAreToldApartByTheirSaveOrTheirNumber) {
    struct Case {
        const char* what;
        std::string table;
        Json a;
        Json b;
        bool two;
    };
    const Case cases[] = {
        {"save and number differ", "invoice", posted("1:X", "INV/0001"), posted("2:Y", "INV/0002"), true},
        {"a note that wrote no lines: the draft's save, numbers differ", "credit_debit_note",
         posted("1:X", "CN/0001"), posted("1:X", "CN/0002"), true},
        {"a row of an earlier version names no save", "invoice", posted(nullptr, "INV/0001"),
         posted("2:Y", "INV/0002"), true},
        {"saves differ, one row without its number", "invoice", posted("1:X", nullptr), posted("2:Y", "INV/0002"),
         true},
        // An empty text is a value: it differs from any other, and only a row without the column
        // (from an earlier version) is told by the rest.
        {"an empty number and save over a posting", "invoice", posted("", ""), posted("1:X", "INV/0001"), true},
        {"an empty save, the same number", "invoice", posted("", "INV/0001"), posted("1:X", "INV/0001"), true},
        {"an empty save, another number", "invoice", posted("", "INV/0003"), posted("1:X", "INV/0001"), true},
        {"an empty number, the same save", "credit_debit_note", posted("1:X", ""), posted("1:X", "CN/0001"), true},
        {"an empty save against a row of an earlier version, the same number", "invoice", posted("", "INV/0001"),
         posted(nullptr, "INV/0001"), false},
        {"the same posting changed later", "invoice", posted("1:X", "INV/0001"), posted("1:X", "INV/0001"), false},
        {"the same posting with empty values changed later", "invoice", posted("", ""), posted("", ""), false},
        {"the same posting changed later on an earlier version", "invoice", posted(nullptr, "INV/0001"),
         posted("1:X", "INV/0001"), false},
        {"one version is a draft", "invoice", Json{{"status", "DRAFT"}, {"line_save", "1:X"}},
         posted("2:Y", "INV/0002"), false},
        {"a kind that is never posted", "challan", posted("1:X", "DC/0001"), posted("2:Y", "DC/0002"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PostedVersion::twoPostings(c.table, c.a, c.b), c.two) << c.what;
        EXPECT_EQ(PostedVersion::twoPostings(c.table, c.b, c.a), c.two) << c.what << ", the other way round";
        EXPECT_EQ(PostedVersion::twoPostings(c.table, PostedVersion::postingOf(c.a), c.b), c.two)
            << c.what << ", as the server keeps what it reads of a stored row";
    }
}

}  // namespace
}  // namespace qv::test
