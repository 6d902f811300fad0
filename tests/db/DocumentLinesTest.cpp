/*
 * Checks how the lines of a document are stored, read back, deleted and refused through
 * DocumentLines. The writes run on a transaction the caller opened, and one test walks through the
 * stages in turn, so the later checks build on the rows left by the earlier ones. The fixture
 * supplies the database and the stored item the lines refer to.
 */
#include "db/documents/DocumentLines.h"

#include "base/AppError.h"
#include "db/Txn.h"
#include "ItemTestFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class DocumentLinesTest : public test::ItemFixture {};

TEST_F(DocumentLinesTest, LinesAreReplacedInOrderWithinTheCallersTransaction) {
    Item rice = storeItem("Rice");
    auto line = [&](const char* qty) {
        LineItem fields;
        fields.companyId = "c1";
        fields.itemId = rice.itemId;
        fields.itemName = "Rice";
        fields.itemCode = rice.itemCode;
        fields.quantity = Decimal::parseOrThrow(qty);
        fields.unit = "Piece";
        fields.discountType = "PERCENT";
        return LineItem::create(fields);
    };
    auto& db = files.db();
    db.inTransaction([&](Txn& txn) {
        EXPECT_THROW(
            {
                try {
                    // The inner catch checks the text and throws again, so that EXPECT_THROW can
                    // still check the type.
                    DocumentLines::insertLineItems(txn, "doc1", "SALE", {});
                } catch (const AppError& e) {
                    EXPECT_STREQ(e.what(), "Line items cannot be empty");
                    throw;
                }
            },
            AppError);
        // The quantities 3, 1, 2 are in no sorted order, so reading them back shows that the given
        // order is kept, not one by value.
        DocumentLines::insertLineItems(txn, "doc1", "SALE", {line("3"), line("1"), line("2")});
        auto lines = DocumentLines::getLineItemsByTxn(txn, "doc1", "SALE", "c1");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].quantity.toString(), "3");
        EXPECT_EQ(lines[2].quantity.toString(), "2");
    });

    // A line loaded from a document another machine made is saved again as a new row of this one.
    LineItem loaded = line("7");
    loaded.deviceId = "dev-other";
    loaded.syncVersion = 3;
    db.inTransaction([&](Txn& txn) {
        // The second call finds no live lines and must change nothing. The deleted rows went from
        // version 1 to 2, and a second bump would show as 3 in the MAX check below.
        DocumentLines::deleteLineItems(txn, "doc1", "SALE", "c1");
        DocumentLines::deleteLineItems(txn, "doc1", "SALE", "c1");
        DocumentLines::insertLineItems(txn, "doc1", "SALE", {loaded});
    });
    auto lines = DocumentLines::getLineItems("doc1", "SALE", "c1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity.toString(), "7");
    EXPECT_EQ(lines[0].deviceId, "dev-1");
    EXPECT_EQ(lines[0].syncVersion, 1);
    EXPECT_EQ(db.queryOne("SELECT MAX(sync_version) AS v FROM line_item WHERE is_deleted = 1")->at("v"), 2);

    LineItem orphan = line("1");
    orphan.itemId = "no-such-item";
    db.inTransaction([&](Txn& txn) {
        try {
            DocumentLines::insertLineItems(txn, "doc2", "SALE", {orphan});
            ADD_FAILURE() << "expected a failure";
        } catch (const AppError& e) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the database's own text after it open.
            EXPECT_EQ(std::string(e.what()).rfind("Failed to insert line item: ", 0), 0u) << e.what();
        }
    });
}

}  // namespace
}  // namespace qv
