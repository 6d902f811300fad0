/*
 * Exercises the stored life of credit and debit notes: adding, paging, searching, finding by
 * reference, saving a draft, posting and deleting. Notes are added and updated inside a caller's
 * transaction, while reads and deletes are called directly. The tests watch three side effects
 * along with the data: the row's sync version, its device id and the companies recorded by the
 * marker. Posting is the turning point, since a later save or second posting leaves the row as it
 * was.
 */
#include "db/documents/CreditDebitNoteRepo.h"

#include "DocRepoTestSupport.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

class CreditDebitNoteRepoTest : public test::DocRepoTest {
protected:
    // The device id "maker" differs from the "here" expected after an update, which makes the
    // repository's own stamp visible.
    CreditDebitNote note(const std::string& docId, std::int64_t docDate, const std::string& status = "DRAFT",
                         const std::string& docType = "CREDIT_NOTE", const std::string& fyId = "fy1") {
        CreditDebitNote fields;
        fields.docId = docId;
        fields.companyId = "c1";
        fields.fyId = fyId;
        test::fillParties(fields, "Party " + docId);
        fields.docNumber = "CN/" + docId;
        fields.docType = docType;
        fields.baseDocType = docType == "CREDIT_NOTE" ? "SALE" : "PURCHASE";
        fields.docDate = docDate;
        fields.status = status;
        fields.returnReason = "Damaged";
        fields.isReturn = 1;
        fields.deviceId = "maker";
        return CreditDebitNote::create(fields);
    }

    std::int64_t store(const CreditDebitNote& doc) {
        return db().inTransaction([&](Txn& txn) { return CreditDebitNoteRepo::addReturn(txn, doc); });
    }

    // Sorting is for lookups whose order the test does not fix; where order is part of the result,
    // the ids stay as returned.
    static std::vector<std::string> ids(std::vector<CreditDebitNote> docs, bool sorted = false) {
        std::vector<std::string> out;
        for (const CreditDebitNote& d : docs) out.push_back(d.docId);
        if (sorted) std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(CreditDebitNoteRepoTest, AddReturnsRowNumbersMarksAndRefusesDuplicates) {
    EXPECT_EQ(store(note("a", 100)), 1);
    EXPECT_EQ(store(note("b", 200)), 2);
    EXPECT_EQ(marker.marked, (std::vector<std::string>{"c1", "c1"}));
    EXPECT_THROW(store(note("a", 300)), DbError);
    // The refused duplicate adds no mark, so the count stays at the two successful inserts.
    EXPECT_EQ(marker.marked.size(), 2u);
}

// Seven notes less the deleted n6 leave six, newest first: five on page 0 and n1 on page 1, so the
// offset counts pages, not rows. The posted n7 is listed with the drafts.
TEST_F(CreditDebitNoteRepoTest, PagesAndSearchCoverOnlyLiveNotesOfTheTypeAndYear) {
    for (int i = 1; i <= 7; ++i) store(note("n" + std::to_string(i), i * 100, i == 7 ? "POSTED" : "DRAFT"));
    // This note and the next are dated later than the others, so either would head the first page
    // if the type or year filter let it through.
    store(note("debit", 5000, "DRAFT", "DEBIT_NOTE"));
    store(note("otherYear", 5000, "DRAFT", "CREDIT_NOTE", "fy2"));
    CreditDebitNoteRepo::deleteNote("n6", "c1");

    EXPECT_EQ(ids(CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", "fy1", "c1", 0)),
              (std::vector<std::string>{"n7", "n5", "n4", "n3", "n2"}));
    EXPECT_EQ(ids(CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", "fy1", "c1", 1)), std::vector<std::string>{"n1"});
    const auto search = [](const std::string& text) {
        return test::everyPage([&](const std::optional<PageKey>& after) {
            return CreditDebitNoteRepo::searchReturns(text, "CREDIT_NOTE", "fy1", "c1", after);
        });
    };
    // Unlike invoices, a note's status is not searched.
    EXPECT_TRUE(search("POST").empty());
    EXPECT_EQ(search("Party n3"), std::vector<std::string>{"n3"});
    EXPECT_EQ(search("CN/n"), (std::vector<std::string>{"n7", "n5", "n4", "n3", "n2", "n1"}));
    EXPECT_EQ(search("n"), (std::vector<std::string>{"n7", "n5", "n4", "n3", "n2", "n1"}));
    // In LIKE an underscore stands for any one character, so "CN_n" would match "CN/n3" if it were
    // not taken literally.
    EXPECT_TRUE(search("CN_n").empty());
}

TEST_F(CreditDebitNoteRepoTest, ReferenceLookupAndNumberCheck) {
    // The same reference goes on a draft, a posted note and one deleted below; the lookup returns
    // the first two, so status does not filter it but deletion does.
    for (const char* id : {"a", "b", "c"}) {
        CreditDebitNote doc = note(id, 100, id[0] == 'b' ? "POSTED" : "DRAFT");
        doc.referenceNo = "INV/9";
        store(doc);
    }
    CreditDebitNote otherYear = note("old", 50, "POSTED", "CREDIT_NOTE", "fy2");
    otherYear.referenceNo = "INV/9";  // the other year's INV/9, another invoice
    store(otherYear);
    CreditDebitNote empty = note("e", 100);
    empty.referenceNo = "";
    store(empty);
    CreditDebitNoteRepo::deleteNote("c", "c1");

    EXPECT_EQ(ids(CreditDebitNoteRepo::getNoteByRefNumber("INV/9", "CREDIT_NOTE", "fy1", "c1"), true),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(CreditDebitNoteRepo::getNoteByRefNumber(std::nullopt, "CREDIT_NOTE", "fy1", "c1").empty());
    EXPECT_EQ(ids(CreditDebitNoteRepo::getNoteByRefNumber("", "CREDIT_NOTE", "fy1", "c1")), std::vector<std::string>{"e"});
    EXPECT_TRUE(CreditDebitNoteRepo::getNoteByRefNumber("INV/9", "DEBIT_NOTE", "fy1", "c1").empty());
    EXPECT_EQ(ids(CreditDebitNoteRepo::getNoteByRefNumber("INV/9", "CREDIT_NOTE", "fy2", "c1")),
              std::vector<std::string>{"old"});

    // A deleted note's number stays taken.
    EXPECT_TRUE(CreditDebitNoteRepo::checkOrderExists("CREDIT_NOTE", "CN/c", "c1"));
    // A number is taken per document type and company; the same text is free for debit notes and
    // for c2.
    EXPECT_FALSE(CreditDebitNoteRepo::checkOrderExists("DEBIT_NOTE", "CN/c", "c1"));
    EXPECT_FALSE(CreditDebitNoteRepo::checkOrderExists("CREDIT_NOTE", "CN/c", "c2"));
}

// A draft save writes the reason, return flag and shipping party but keeps the stored number, even
// though the edited note carries another. Each effective write raises the sync version by one: 1
// on insert, 2 after the save, 3 after posting.
TEST_F(CreditDebitNoteRepoTest, DraftSaveStoresReasonAndReturnFlagThenPostingFreezesIt) {
    store(note("a", 100));
    CreditDebitNote edited = note("a", 150);
    edited.returnReason = "Price corrected";
    edited.isReturn = 0;
    edited.shipPartyName = "Depot";
    edited.docNumber = "CHANGED";
    db().inTransaction([&](Txn& txn) { CreditDebitNoteRepo::updateReturn(txn, edited, "c1"); });

    CreditDebitNote stored = CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", "fy1", "c1", 0).at(0);
    EXPECT_EQ(stored.returnReason, "Price corrected");
    EXPECT_EQ(stored.isReturn, 0);
    EXPECT_EQ(stored.shipPartyName, "Depot");
    EXPECT_EQ(stored.docNumber, "CN/a");
    EXPECT_EQ(stored.syncVersion, 2);
    EXPECT_EQ(stored.deviceId, "here");
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});  // the insert's own mark only

    db().inTransaction([&](Txn& txn) { CreditDebitNoteRepo::updateNoteeStatusAndDoc(txn, edited, "CN/1", "c1"); });
    edited.returnReason = "after posting";
    // Both calls now meet a posted row and change nothing, without throwing: the number stays
    // CN/1, not CN/2, and the version stays 3.
    db().inTransaction([&](Txn& txn) {
        CreditDebitNoteRepo::updateReturn(txn, edited, "c1");
        CreditDebitNoteRepo::updateNoteeStatusAndDoc(txn, edited, "CN/2", "c1");
    });
    stored = CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", "fy1", "c1", 0).at(0);
    EXPECT_EQ(stored.status, "POSTED");
    EXPECT_EQ(stored.docNumber, "CN/1");
    EXPECT_EQ(stored.returnReason, "Price corrected");
    EXPECT_EQ(stored.syncVersion, 3);
}

// The second delete reports 0 rows and leaves the sync version at 2. The marker still holds three
// entries, one from the insert and two from the delete calls, so a mark does not prove that a row
// changed.
TEST_F(CreditDebitNoteRepoTest, DeleteCountsOnlyTheFirstTime) {
    store(note("a", 100));
    EXPECT_EQ(CreditDebitNoteRepo::deleteNote("a", "c1"), 1);
    EXPECT_EQ(CreditDebitNoteRepo::deleteNote("a", "c1"), 0);
    EXPECT_EQ(column("credit_debit_note", "doc_id", "a", "sync_version"), 2);
    EXPECT_EQ(marker.marked.size(), 3u);
}

}  // namespace
}  // namespace qv
