/*
 * Checks how quotations and proforma invoices are listed, searched, deleted and edited through
 * their repository. Documents are built by quotation(), inserted by store() in a transaction of
 * their own, and read back through the repository or straight from a column. The base fixture's
 * marker records which companies were marked as changed, which deletes do and the other calls do
 * not.
 */
#include "db/documents/QuoProformaRepo.h"

#include "DocRepoTestSupport.h"
#include "db/years/NumberYear.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class QuoProformaRepoTest : public test::DocRepoTest {
protected:
    // The id also feeds the party name and the number, so id "3" can be searched as "Party 3" and
    // is numbered "QT/3".
    QuoProforma quotation(const std::string& id, std::int64_t docDate, const std::string& docType = "QUOTATION") {
        QuoProforma fields;
        fields.quoProformaId = id;
        fields.companyId = "c1";
        test::fillParties(fields, "Party " + id);
        fields.docNumber = "QT/" + id;
        fields.docType = docType;
        fields.docDate = docDate;
        fields.deviceId = "maker";
        QuoProforma doc = QuoProforma::create(fields);
        // Set after create(), so the document is a draft whatever status create() gave it.
        doc.status = "DRAFT";
        return doc;
    }

    void store(const QuoProforma& doc) {
        db().inTransaction([&](Txn& txn) { QuoProformaRepo::addQuoProforma(txn, doc); });
    }

    static std::vector<std::string> ids(const std::vector<QuoProforma>& docs) {
        std::vector<std::string> out;
        for (const QuoProforma& d : docs) out.push_back(d.quoProformaId);
        return out;
    }
};

TEST_F(QuoProformaRepoTest, ListAndSearchShowLiveDocumentsOfTheType) {
    // Dates rise with the id, from 100 to 600, so newest first means 6 down to 1.
    for (int i = 1; i <= 6; ++i) store(quotation(std::to_string(i), i * 100));
    store(quotation("pf", 5000, "PROFORMA_INVOICE"));
    EXPECT_EQ(QuoProformaRepo::deleteQuoProforma("2", "c1"), 1);
    // A document already deleted is not deleted again, so the count is 0.
    EXPECT_EQ(QuoProformaRepo::deleteQuoProforma("2", "c1"), 0);

    EXPECT_EQ(ids(QuoProformaRepo::getAllByOffset("QUOTATION", "c1", 0)),
              (std::vector<std::string>{"6", "5", "4", "3", "1"}));
    // The offset counts pages, not rows: as a row offset, 1 would still return 5, 4, 3 and 1.
    EXPECT_TRUE(QuoProformaRepo::getAllByOffset("QUOTATION", "c1", 1).empty());
    EXPECT_EQ(ids(QuoProformaRepo::searchQuoProforma("DRAFT", "PROFORMA_INVOICE", "c1")),
              std::vector<std::string>{"pf"});
    EXPECT_EQ(ids(QuoProformaRepo::searchQuoProforma("Party 3", "QUOTATION", "c1")), std::vector<std::string>{"3"});
    // The underscore is a one-character wildcard in SQL LIKE and would match "QT/3"; the empty
    // result shows that it is taken literally.
    EXPECT_TRUE(QuoProformaRepo::searchQuoProforma("QT_", "QUOTATION", "c1").empty());
    // Only the deletes mark: inserts and edits are marked by the editor's own action.
    EXPECT_EQ(marker.marked, (std::vector<std::string>{"c1", "c1"}));
}

// A quotation is numbered at its first save, so its date stays within that number's year.
TEST_F(QuoProformaRepoTest, AnEditKeepsTheYearOfTheNumber) {
    store(quotation("a", 500'000'000));
    const auto saveOn = [&](std::int64_t date) {
        const QuoProforma moved = quotation("a", date);
        db().inTransaction([&](Txn& txn) { QuoProformaRepo::updateQuoProforma(txn, moved, "c1"); });
    };
    EXPECT_THROW(saveOn(1'500'000'000), NumberYear::Refusal);
    // The refused save has left the stored date as it was.
    EXPECT_EQ(column("quo_proforma", "quo_proforma_id", "a", "doc_date"), 500'000'000);
    EXPECT_NO_THROW(saveOn(900'000'000));
    EXPECT_EQ(column("quo_proforma", "quo_proforma_id", "a", "doc_date"), 900'000'000);
}

TEST_F(QuoProformaRepoTest, EditStoresShipToAndBillingStateAndKeepsTheNumber) {
    store(quotation("a", 100));
    QuoProforma edited = quotation("a", 300);
    edited.shipPartyName = "Site office";
    edited.partyState = "Goa";
    edited.validTillDate = 9000;
    edited.referenceNo = "SO/4";
    edited.docNumber = "CHANGED";
    // Saving the same edit twice shows that each save raises the version: 1 after the insert, then
    // 2, then 3.
    for (int save = 0; save < 2; ++save) {
        db().inTransaction([&](Txn& txn) { QuoProformaRepo::updateQuoProforma(txn, edited, "c1"); });
    }

    QuoProforma stored = QuoProformaRepo::getAllByOffset("QUOTATION", "c1", 0).at(0);
    EXPECT_EQ(stored.shipPartyName, "Site office");
    EXPECT_EQ(stored.partyState, "Goa");
    EXPECT_EQ(stored.validTillDate, 9000);
    EXPECT_EQ(stored.referenceNo, "SO/4");
    // The edit carried "CHANGED", but an update does not write the number.
    EXPECT_EQ(stored.docNumber, "QT/a");
    EXPECT_EQ(stored.syncVersion, 3);

    QuoProforma otherStatus = edited;
    // The stored document is still a draft. An update carrying another status changes nothing and
    // does so without an error, so the notes stay null.
    otherStatus.status = "POSTED";
    otherStatus.notes = "ignored";
    db().inTransaction([&](Txn& txn) { QuoProformaRepo::updateQuoProforma(txn, otherStatus, "c1"); });
    EXPECT_EQ(column("quo_proforma", "quo_proforma_id", "a", "notes"), nullptr);
    EXPECT_TRUE(marker.marked.empty());
}

}  // namespace
}  // namespace qv
