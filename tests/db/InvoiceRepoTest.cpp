#include "db/documents/InvoiceRepo.h"

#include "DocRepoTestSupport.h"
#include "db/DbError.h"
#include "db/DbWrite.h"
#include "db/AppDatabase.h"
#include "db/DocumentSearchIndex.h"
#include "db/documents/DocumentSearchQuery.h"
#include "db/years/NumberYear.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class InvoiceRepoTest : public test::DocRepoTest {
protected:
    Invoice invoice(const std::string& docId, std::int64_t docDate, const std::string& status = "DRAFT",
                    const std::string& docType = "SALE", const std::string& fyId = "fy1",
                    const std::string& companyId = "c1") {
        Invoice fields;
        fields.docId = docId;
        fields.companyId = companyId;
        fields.fyId = fyId;
        test::fillParties(fields, "Party " + docId);
        fields.docNumber = "INV/" + docId;
        fields.docType = docType;
        fields.docDate = docDate;
        fields.status = status;
        fields.grandTotalPaise = 1000;
        fields.deviceId = "maker";
        return Invoice::create(fields);
    }

    void store(const Invoice& doc) {
        db().inTransaction([&](Txn& txn) { InvoiceRepo::addInvoice(txn, doc); });
    }

    static std::vector<std::string> ids(const std::vector<Invoice>& docs) {
        std::vector<std::string> out;
        for (const Invoice& d : docs) out.push_back(d.docId);
        return out;
    }
};

TEST_F(InvoiceRepoTest, PagesHoldFiveNewestOfTheTypeYearAndCompany) {
    for (int i = 1; i <= 12; ++i) store(invoice("s" + std::to_string(i), i * 100));
    store(invoice("purchase", 5000, "DRAFT", "PURCHASE"));
    store(invoice("otherYear", 5000, "DRAFT", "SALE", "fy2"));
    store(invoice("gone", 5000));
    InvoiceRepo::deleteInvoice("gone", "c1");

    EXPECT_EQ(ids(InvoiceRepo::getAllByOffset("SALE", "fy1", "c1", 0)),
              (std::vector<std::string>{"s12", "s11", "s10", "s9", "s8"}));
    EXPECT_EQ(ids(InvoiceRepo::getAllByOffset("SALE", "fy1", "c1", 2)), (std::vector<std::string>{"s2", "s1"}));
    EXPECT_TRUE(InvoiceRepo::getAllByOffset("SALE", "fy1", "c1", 3).empty());
    EXPECT_TRUE(InvoiceRepo::getAllByOffset("SALE", "fy1", "c2", 0).empty());
}

TEST_F(InvoiceRepoTest, SearchMatchesNumberPartyOrStatusAndTakesTheTextLiterally) {
    Invoice posted = invoice("a", 100, "POSTED");
    Invoice percent = invoice("b", 200);
    percent.partyName = "50% Off Stores";
    Invoice plain = invoice("c", 300);
    plain.partyName = "500 Offers";
    Invoice deleted = invoice("d", 400, "POSTED");
    for (const Invoice& doc : {posted, percent, plain, deleted}) store(doc);
    InvoiceRepo::deleteInvoice("d", "c1");

    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    for (const Case& c : std::vector<Case>{{"POST", {"a"}},
                                           {"50%", {"b"}},
                                           {"5_0", {}},
                                           {"INV/c", {"c"}},
                                           {"' OR 1=1 --", {}},
                                           {"", {"c", "b", "a"}}}) {
        EXPECT_EQ(ids(InvoiceRepo::searchInvoices(c.text, "SALE", "fy1", "c1", std::nullopt)), c.found) << c.text;
    }
}

// What the screens' plain search finds: live sale invoices of fy1 whose number, party name or
// status holds the text, ASCII letters in either case and every other character as it stands
// (a LIKE without wildcards), newest first.
std::vector<std::string> naiveSearch(Database& db, const std::string& text) {
    const auto folded = [](std::string value) {
        for (char& c : value) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        return value;
    };
    std::vector<std::string> found;
    for (const Json& row :
         db.query("SELECT doc_id, IFNULL(doc_number, '') AS n, party_name AS p, status AS s FROM invoice"
                  " WHERE doc_type = 'SALE' AND fy_id = 'fy1' AND company_id = 'c1' AND is_deleted = 0"
                  " ORDER BY doc_date DESC, doc_id DESC")) {
        for (const char* column : {"n", "p", "s"}) {
            if (folded(row.at(column).get<std::string>()).find(folded(text)) != std::string::npos) {
                found.push_back(row.at("doc_id").get<std::string>());
                break;
            }
        }
    }
    return found;
}

// A search reads the newest rows of the list in its order, and asks the trigram index and the list
// of party names when they do not fill a page: for a text of three or more characters by its
// phrase, after a longer walk when many rows hold it, for one of one or two by the trigrams that
// begin with it (a text the index may fold otherwise is walked for). The documents searched sit
// below 310 newer ones, so every way is taken, over several pages; after every kind of write
// (an edit, a pull's INSERT OR REPLACE, a removal, a soft delete) each gives what a plain
// substring test over every invoice gives.
TEST_F(InvoiceRepoTest, SearchPagesFindWhatAPlainSubstringTestFinds) {
    const std::vector<std::string> names = {"Sharma Traders", "SHARMA & Sons",  "शर्मा किराना भंडार", "Café Ünïcode",
                                            "Say \"hi\" Ltd",  "Anand Stores",   "50% Off Stores",     "A_B Agencies",
                                            "अनंद स्टोर्स",       "shaRMA bros",    "Back\\slash Co",     "x"};
    for (int i = 0; i < 24; ++i) {
        Invoice doc = invoice("x" + std::to_string(i), 100 + i / 2, i % 3 == 0 ? "POSTED" : "DRAFT");
        doc.partyName = names[i % names.size()];
        store(doc);
    }
    for (int i = 0; i < 310; ++i) {
        Invoice doc = invoice("f" + std::to_string(i), 1000 + i);
        doc.partyName = "Filler Co";
        doc.docNumber = "F/" + std::to_string(i);
        store(doc);
    }
    const std::vector<std::string> texts = {
        "a", "X", "%", "_", "\\", "श", "\"", "É", "ü",                        // one character
        "rm", "CO", "5_", "0%", "शर", "ा ", "f/",                                // two
        "sharma", "ARMA", "शर्मा", "स्टोर्स", "50%", "5_0", "% Off", "A_B", "\"hi\"", "INV/x1", "inv/x",
        "post", "é Ü", "É Ü", "Stores", "ck\\sl", "' OR 1=1 --", "nothing here",
        "F/1"};  // three and more; the last in more numbers than a look into the index may offer
    const auto expectPlainResults = [&](const std::string& when) {
        for (const std::string& text : texts) {
            const std::vector<std::string> paged = test::everyPage([&](const std::optional<PageKey>& after) {
                return InvoiceRepo::searchInvoices(text, "SALE", "fy1", "c1", after);
            });
            EXPECT_EQ(paged, naiveSearch(db(), text)) << when << ": " << text;
        }
    };
    expectPlainResults("stored");
    db().execute("UPDATE invoice SET party_name = 'Anand Sharma', status = 'POSTED' WHERE doc_id = 'x4'");
    db().execute("INSERT OR REPLACE INTO invoice SELECT * FROM invoice WHERE doc_id = 'x5'");  // as a pull writes it
    db().execute("DELETE FROM invoice WHERE doc_id = 'x6'");
    InvoiceRepo::deleteInvoice("x7", "c1");
    expectPlainResults("rewritten");
}

// A book last written by a program without the search index (no index, no triggers, an older
// summary layout) gets the index filled from its invoices when it is next opened, and kept by
// triggers from then on.
TEST_F(InvoiceRepoTest, ABookWithoutTheSearchIndexGetsItOnOpen) {
    for (const char* trigger : {"insert", "delete", "update"})
        db().execute(std::string("DROP TRIGGER invoice_search_") + trigger);
    db().execute("DROP TABLE invoice_search");
    db().execute("UPDATE local_summary_layout SET layout = 'old'");
    store(invoice("before", 100));
    AppDatabase::instance().setPath(files.filePath());
    store(invoice("after", 200));
    const auto indexed = [&](const std::string& text) {
        std::vector<std::string> found;
        for (const Json& row : db().query("SELECT d.doc_id FROM invoice d WHERE d.rowid IN (" +
                                              DocumentSearchIndex::rowsMatching("invoice") + ")",
                                          Json::array({DocumentSearchIndex::matchOf(text)})))
            found.push_back(row.at("doc_id").get<std::string>());
        return found;
    };
    EXPECT_EQ(indexed("inv/before"), std::vector<std::string>{"before"});
    EXPECT_EQ(indexed("inv/after"), std::vector<std::string>{"after"});
    std::vector<std::string> names;
    for (const Json& row : db().query("SELECT party_name FROM " + DocumentSearchIndex::partyNamesOf("invoice") +
                                      " ORDER BY party_name"))
        names.push_back(row.at("party_name").get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"Party after", "Party before"}));
}

// The walk reads the list's own index in its order (no sort of the matches, so it stops once a page
// is full) and the index path starts from the trigram index and the party names.
TEST_F(InvoiceRepoTest, SearchQueriesReadThroughIndexes) {
    const auto plan = [&](const DocumentSearchQuery::Sql& sql) {
        std::string details;
        for (const Json& row : db().query("EXPLAIN QUERY PLAN " + sql.text, sql.params))
            details += row.at("detail").get<std::string>() + "; ";
        return details;
    };
    const std::optional<PageKey> deep = PageKey{500, "x9"};
    for (const auto& after : {std::optional<PageKey>{}, deep}) {
        const DocumentSearchQuery query({"invoice", "doc_date", "doc_id"}, {"doc_number", "party_name", "status"}, "ab",
                                        "d.doc_type = ? AND d.fy_id = ? AND d.company_id = ?", {"SALE", "fy1", "c1"},
                                        after);
        for (const auto& until : {std::optional<PageKey>{}, std::optional<PageKey>{PageKey{100, "x1"}}}) {
            const std::string walk = plan(query.walkSql(until));
            EXPECT_NE(walk.find("SEARCH d USING INDEX idx_local_invoice_page"), std::string::npos) << walk;
            // Nothing sorts the list's rows, so the walk stops once the page is full.
            EXPECT_EQ(walk.find("TEMP B-TREE"), std::string::npos) << walk;
        }
        // From the trigram index and one page of each matching party name outwards; the list's
        // own index is never walked for them.
        const std::string indexed = plan(query.indexedSql(DocumentSearchIndex::matchOf("abc")));
        EXPECT_EQ(plan(query.indexedSql(std::nullopt)).find("VIRTUAL TABLE"), std::string::npos);
        EXPECT_NE(indexed.find("SCAN invoice_search VIRTUAL TABLE"), std::string::npos) << indexed;
        EXPECT_NE(indexed.find("SEARCH d USING COVERING INDEX idx_local_invoice_party_page"), std::string::npos)
            << indexed;
        EXPECT_EQ(indexed.find("idx_local_invoice_page"), std::string::npos) << indexed;
    }
}

TEST_F(InvoiceRepoTest, LookupsSkipDeletedInvoices) {
    Invoice live = invoice("a", 100);
    live.referenceNo = "SO/1";
    Invoice deleted = invoice("b", 200);
    deleted.referenceNo = "SO/2";
    store(live);
    store(deleted);
    InvoiceRepo::deleteInvoice("b", "c1");

    ASSERT_TRUE(InvoiceRepo::getInvoiceByNumber("INV/a", "fy1", "c1"));
    EXPECT_EQ(InvoiceRepo::getInvoiceByNumber("INV/a", "fy1", "c1")->partyName, "Party a");
    EXPECT_FALSE(InvoiceRepo::getInvoiceByNumber("INV/b", "fy1", "c1"));
    EXPECT_FALSE(InvoiceRepo::getInvoiceByNumber("INV/a", "fy1", "c2"));
    // Numbers restart each year: the other year's INV/a is found in its own year only, and by its id.
    Invoice otherYear = invoice("old", 50, "POSTED", "SALE", "fy2");
    otherYear.docNumber = "INV/a";
    store(otherYear);
    EXPECT_EQ(InvoiceRepo::getInvoiceByNumber("INV/a", "fy1", "c1")->docId, "a");
    EXPECT_EQ(InvoiceRepo::getInvoiceByNumber("INV/a", "fy2", "c1")->docId, "old");
    EXPECT_EQ(InvoiceRepo::getInvoiceById("old", "c1")->fyId, "fy2");
    EXPECT_FALSE(InvoiceRepo::getInvoiceById("b", "c1")) << "deleted";
    EXPECT_FALSE(InvoiceRepo::getInvoiceById("old", "c2"));
    EXPECT_EQ(InvoiceRepo::getInvoiceByRefNumber("SO/1", "SALE", "c1")->docId, "a");
    EXPECT_FALSE(InvoiceRepo::getInvoiceByRefNumber("SO/1", "PURCHASE", "c1"));
    EXPECT_FALSE(InvoiceRepo::getInvoiceByRefNumber("SO/2", "SALE", "c1"));
    EXPECT_TRUE(InvoiceRepo::checkOrderExists("SALE", "INV/a", "c1"));
    EXPECT_FALSE(InvoiceRepo::checkOrderExists("PURCHASE", "INV/a", "c1"));
    EXPECT_FALSE(InvoiceRepo::checkOrderExists("SALE", "INV/b", "c1"));
}

TEST_F(InvoiceRepoTest, AddingTheSameNewInvoiceTwiceOverwritesOneRowWithoutMarking) {
    Invoice doc = invoice("a", 100);
    store(doc);
    doc.notes = "second save";
    store(doc);

    EXPECT_EQ(db().query("SELECT doc_id FROM invoice").size(), 1u);
    EXPECT_EQ(column("invoice", "doc_id", "a", "notes"), "second save");
    EXPECT_TRUE(marker.marked.empty());
}

TEST_F(InvoiceRepoTest, DraftSaveRewritesEditableColumnsOnly) {
    store(invoice("a", 100));
    Invoice edited = invoice("a", 900);
    edited.docNumber = "CHANGED";
    edited.shipPartyName = "Warehouse";
    edited.shipPartyState = "Kerala";
    edited.partyState = "Goa";
    edited.grandTotalPaise = 2500;
    edited.deviceId = "elsewhere";
    clock.set(2'000'000);
    db().inTransaction([&](Txn& txn) { InvoiceRepo::updateInvoice(txn, edited, "c1"); });

    Invoice stored = *InvoiceRepo::getInvoiceByNumber("INV/a", "fy1", "c1");
    EXPECT_EQ(stored.shipPartyName, "Warehouse");
    EXPECT_EQ(stored.shipPartyState, "Kerala");
    EXPECT_EQ(stored.partyState, "Goa");
    EXPECT_EQ(stored.docDate, 900);
    EXPECT_EQ(stored.grandTotalPaise, 2500);
    EXPECT_EQ(stored.syncVersion, 2);
    EXPECT_EQ(stored.deviceId, "here");
    EXPECT_EQ(column("invoice", "doc_id", "a", "updated_at"), 2'000'000);
    EXPECT_TRUE(marker.marked.empty());
}

// A draft numbered at its first save (a cash sale) keeps the year of its number: a date in another
// year is refused, naming the year's days, and the draft stays as stored. A draft without a number
// takes one of its own date's year when posted, so it may move. A deleted year overlapping the live
// ones is never the number's year.
TEST_F(InvoiceRepoTest, ANumberedDraftKeepsTheYearOfItsNumber) {
    files.seedYear("deleted", "c1", 400'000'000, 1'600'000'000, "OPEN", 1);
    struct Case {
        const char* id;
        std::optional<std::string> number;
        std::int64_t date;
        bool refused;
    };
    const Case cases[] = {
        {"to-next-year", "INV/1", 1'500'000'000, true},
        {"within-its-year", "INV/2", 900'000'000, false},
        {"back-within-its-year", "INV/5", 100'000'000, false},
        {"unnumbered", std::nullopt, 1'500'000'000, false},
        {"blank-number", "", 1'500'000'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Invoice draft = invoice(c.id, 500'000'000);
        draft.docNumber = c.number;
        store(draft);
        Invoice moved = draft;
        moved.docDate = c.date;
        moved.notes = "moved";
        std::string refusal;
        try {
            db().inTransaction([&](Txn& txn) { InvoiceRepo::updateInvoice(txn, moved, "c1"); });
        } catch (const NumberYear::Refusal& e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, c.refused ? "A saved document keeps the financial year of its number: choose a date "
                                       "from 1970-01-01 to 1970-01-12"
                                     : "");
        EXPECT_EQ(column("invoice", "doc_id", c.id, "doc_date"), c.refused ? 500'000'000 : c.date);
        EXPECT_EQ(column("invoice", "doc_id", c.id, "notes"), c.refused ? Json(nullptr) : Json("moved"));
    }
}

TEST_F(InvoiceRepoTest, PostedInvoiceIsNeitherEditedNorPostedAgain) {
    store(invoice("a", 100));
    for (int save = 0; save < 3; ++save) {
        db().inTransaction([&](Txn& txn) { InvoiceRepo::updateInvoice(txn, invoice("a", 100), "c1"); });
    }
    EXPECT_EQ(column("invoice", "doc_id", "a", "sync_version"), 4);

    db().inTransaction([&](Txn& txn) { InvoiceRepo::updateInvoiceStatusAndDoc(txn, invoice("a", 100), "S/7", "c1"); });
    EXPECT_EQ(column("invoice", "doc_id", "a", "status"), "POSTED");
    EXPECT_EQ(column("invoice", "doc_id", "a", "doc_number"), "S/7");
    EXPECT_EQ(column("invoice", "doc_id", "a", "sync_version"), 5);
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});

    Invoice edited = invoice("a", 100);
    edited.notes = "too late";
    db().inTransaction([&](Txn& txn) {
        InvoiceRepo::updateInvoice(txn, edited, "c1");
        InvoiceRepo::updateInvoiceStatusAndDoc(txn, edited, "S/8", "c1");
    });
    EXPECT_EQ(column("invoice", "doc_id", "a", "doc_number"), "S/7");
    EXPECT_EQ(column("invoice", "doc_id", "a", "notes"), nullptr);
    EXPECT_EQ(column("invoice", "doc_id", "a", "sync_version"), 5);
}

TEST_F(InvoiceRepoTest, ANumberReachesOnlyADraftOfTheCompanyThatHasNone) {
    struct Case {
        const char* docId;
        std::optional<std::string> storedNumber;
        const char* status;
        const char* companyId;
        Json expected;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt, "DRAFT", "c1", "N-none"},
        {"empty", std::string(), "DRAFT", "c1", "N-empty"},
        {"numbered", std::string("INV/1"), "DRAFT", "c1", "INV/1"},
        {"posted", std::string("INV/2"), "POSTED", "c1", "INV/2"},
        {"other", std::nullopt, "DRAFT", "c2", nullptr},
    };
    for (const Case& c : cases) {
        Invoice doc = invoice(c.docId, 100, c.status, "SALE", "fy1", c.companyId);
        doc.docNumber = c.storedNumber;
        store(doc);
        db().inTransaction([&](Txn& txn) { InvoiceRepo::setDraftNumberIfNone(txn, c.docId, std::string("N-") + c.docId, "c1"); });
        EXPECT_EQ(column("invoice", "doc_id", c.docId, "doc_number"), c.expected) << c.docId;
    }
    EXPECT_EQ(column("invoice", "doc_id", "none", "sync_version"), 2);
    EXPECT_EQ(column("invoice", "doc_id", "numbered", "sync_version"), 1);
    EXPECT_TRUE(marker.marked.empty());
}

TEST_F(InvoiceRepoTest, DeleteIsSoftOnceAndMarksEveryTime) {
    store(invoice("a", 100));
    clock.set(3'000'000);
    EXPECT_EQ(InvoiceRepo::deleteInvoice("a", "c2"), 0);
    EXPECT_EQ(InvoiceRepo::deleteInvoice("a", "c1"), 1);
    clock.set(4'000'000);
    EXPECT_EQ(InvoiceRepo::deleteInvoice("a", "c1"), 0);

    EXPECT_EQ(column("invoice", "doc_id", "a", "is_deleted"), 1);
    EXPECT_EQ(column("invoice", "doc_id", "a", "sync_version"), 2);
    EXPECT_EQ(column("invoice", "doc_id", "a", "updated_at"), 3'000'000);
    EXPECT_EQ(marker.marked, (std::vector<std::string>{"c2", "c1", "c1"}));
}

TEST_F(InvoiceRepoTest, FailureInsideTheCallersTransactionLeavesNothing) {
    Invoice first = invoice("a", 100, "POSTED");
    Invoice clash = invoice("b", 200, "POSTED");
    clash.docNumber = first.docNumber;
    EXPECT_THROW(DbWrite::run("c1",
                              [&] {
                                  db().inTransaction([&](Txn& txn) {
                                      InvoiceRepo::addInvoice(txn, first);
                                      InvoiceRepo::updateInvoiceStatusAndDoc(txn, first, "S/1", "c1");
                                      InvoiceRepo::addInvoice(txn, clash);
                                  });
                              }),
                 DbError);
    EXPECT_TRUE(db().query("SELECT doc_id FROM invoice").empty());
    // The post inside marked before the clash: a mark without a change only costs an empty push.
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});
}

TEST_F(InvoiceRepoTest, EinvoiceRowsAreStoredReplacedAndCancelled) {
    Json reply = {{"einvoice_id", "e1"}, {"doc_id", "a"},         {"company_id", "c1"},       {"irn", "IRN1"},
                  {"ack_no", "A1"},      {"status", "GENERATED"}, {"created_at", 10},         {"updated_at", 10},
                  {"is_deleted", 1},     {"sync_version", 7},     {"device_id", "server"}};
    InvoiceRepo::saveEinvoice(reply);
    Json again = reply;
    again["einvoice_id"] = "e2";
    again["ack_no"] = "A2";
    InvoiceRepo::saveEinvoice(again);

    auto row = InvoiceRepo::loadEinvoice("a", "c1");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["einvoice_id"], "e2");
    EXPECT_EQ((*row)["ack_no"], "A2");
    EXPECT_EQ((*row)["sync_version"], 1);
    EXPECT_EQ((*row)["is_deleted"], 0);
    EXPECT_EQ(db().query("SELECT irn FROM einvoice").size(), 1u);
    EXPECT_FALSE(InvoiceRepo::loadEinvoice("a", "c2"));

    InvoiceRepo::updateEinvoiceStatus({{"status", "CANCELLED"}, {"cancelled_at", 50}, {"cancel_reason", "Duplicate"},
                                       {"sync_version", 2}, {"updated_at", 50}},
                                      "c1", "IRN1");
    row = InvoiceRepo::loadEinvoice("a", "c1");
    EXPECT_EQ((*row)["status"], "CANCELLED");
    EXPECT_EQ((*row)["cancel_reason"], "Duplicate");
    EXPECT_EQ((*row)["cancelled_at"], 50);
    EXPECT_EQ((*row)["sync_version"], 2);
    EXPECT_TRUE(marker.marked.empty());
}

}  // namespace
}  // namespace qv
