// The sync screen's list of rows that did not get across names each row as a person knows it and
// says why in words: no id, no column name and no engine or server text.
#include "db/PostingFixture.h"
#include "db/sync/SyncHeldRows.h"
#include "db/sync/SyncRefusals.h"
#include "services/sync/SyncIssues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// The fixture adds nothing of its own; the helpers that store an item and an invoice come from
// PostingFixture.
class SyncIssuesTest : public PostingFixture {};

// Six refused rows and three held rows of one company are recorded, read back as a single list and
// matched by their wording. The two sources differ in where a title can come from: a refused row
// is looked up by its id, a held row brings its own JSON.
TEST_F(SyncIssuesTest, EachRowIsNamedAsAPersonKnowsItWithTheReasonInWords) {
    const Item pens = storeItem("Pens", 1000, "5");
    storeInvoice(invoice("d1", "INV/0001", "SALE", 10000), {line(pens, "2")});
    const std::string lineId = db().queryOne("SELECT line_item_id AS id FROM line_item")->at("id");
    // Nothing below inserts this voucher: it must exist once the item is stored, or the lookup
    // finds no row to read.
    const std::string voucherId =
        db().queryOne("SELECT transaction_id AS id FROM transactions WHERE voucher_no = 'OB-Pens'")->at("id");
    const std::string legId = db().queryOne("SELECT transaction_line_id AS id FROM transaction_line WHERE "
                                            "transaction_id = ? LIMIT 1", Json::array({voucherId}))->at("id");
    // One row that did not get across, with the raw text recorded for it and the two strings a
    // person should read instead.
    struct Case {
        std::string table;
        std::string rowId;
        std::string reason;  // the server's or the database's own text
        std::string title;
        std::string words;
    };
    const std::string sale = "Sale invoice INV/0001 (Asha Traders)";
    // The raw texts carry what must not be shown. "Column doc_date of invoice d1 ..." becomes "Its
    // doc date ...": the id goes and the column loses its underscore. The last case has an id no
    // item bears, so its title falls back to "(no name)" and its unfamiliar text to a general
    // sentence.
    const std::vector<Case> refused = {
        {"invoice", "d1", "Column doc_date of invoice d1 must be a whole number", sale,
         "Its doc date is not a value the server accepts"},
        {"line_item", lineId, "The clients cannot store line_item " + lineId + ": NOT NULL constraint failed: line_item.unit",
         "Line \"Pens\" of " + sale, "Its unit is missing"},
        {"transaction_line", legId, "Invalid change for transaction_line " + legId,
         "Entry of Opening Balance voucher OB-Pens", "The server could not read the change"},
        {"transactions", voucherId, "Change of transactions " + voucherId + " is outside your account",
         "Opening Balance voucher OB-Pens", "It belongs to another account"},
        {"item", pens.itemId, "Another item already has item name \"Pens\"", "Item \"Pens\"",
         "Another item already has item name \"Pens\""},
        {"item", pens.itemId + "-gone", "statement failed: database is locked (" + pens.itemId + ")",
         "Item (no name)", "It could not be stored as it stands"},
    };
    // The unique key names company_id and party_mobile, yet the words mention just the mobile, the
    // part a person can change.
    const std::vector<Case> held = {
        {"party", "p9", "UNIQUE constraint failed: party.company_id, party.party_mobile", "Party \"Ravi\"",
         "Another party already has this party mobile"},
        {"einvoice", "e9", "FOREIGN KEY constraint failed", "E-invoice of " + sale,
         "It refers to a row this computer does not have"},
        {"ewaybill", "w9", "CHECK constraint failed: distance_km >= 0", "E-way bill 1234 of " + sale,
         "One of its values is out of range"},
    };
    for (const Case& c : refused) SyncRefusals::record(db(), "c1", c.table, c.rowId, c.reason, 1);
    // Paired with the held cases by index, so both lists must keep the same order and length.
    // "Ravi" and "1234" appear nowhere else, so the titles have to be built from this JSON.
    const Json heldRows[] = {Json{{"party_id", "p9"}, {"party_name", "Ravi"}},
                             Json{{"einvoice_id", "e9"}, {"doc_id", "d1"}},
                             Json{{"ewaybill_id", "w9"}, {"doc_id", "d1"}, {"ewaybill_no", "1234"}}};
    for (std::size_t i = 0; i < held.size(); ++i) {
        SyncHeldRows::hold(db(), "c1", held[i].table, held[i].rowId, heldRows[i], held[i].reason, 1);
    }

    const std::vector<SyncIssues::Issue> issues = SyncIssues::forCompany("c1");
    ASSERT_EQ(issues.size(), refused.size() + held.size());
    std::vector<Case> expected = refused;
    expected.insert(expected.end(), held.begin(), held.end());
    for (const Case& c : expected) {
        SCOPED_TRACE(c.table + " " + c.reason);
        // Matched by content, so the order of the list is left open.
        const auto found = std::find_if(issues.begin(), issues.end(), [&](const SyncIssues::Issue& issue) {
            return issue.title == c.title && issue.reason == c.words;
        });
        EXPECT_NE(found, issues.end());
    }
    for (const SyncIssues::Issue& issue : issues) {
        // Checked against the ids of all cases, because a text may name another row: the "-gone"
        // item's reason contains the id of the item that exists.
        for (const Case& c : expected) {
            EXPECT_EQ((issue.title + issue.reason).find(c.rowId), std::string::npos) << issue.title << ": " << issue.reason;
        }
        EXPECT_EQ(issue.reason.find('_'), std::string::npos) << issue.reason;
    }
}

}  // namespace
}  // namespace qv::test
