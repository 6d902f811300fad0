/*
 * Drives SyncApi against scripted server handlers and checks the exact requests it sends and the
 * errors it raises. Handlers are registered by path, and each request is recorded with its body,
 * headers and time limit, so a test sets a handler, makes the call and then reads http.calls.
 * Pushes are covered in both forms, a JSON list of changes and a page built directly as text,
 * followed by pulls and full downloads. Bodies are compared as dumped text, which makes the order
 * of members part of what is tested.
 */
#include "SyncTestSupport.h"

#include "base/AppError.h"
#include "services/sync/SyncApi.h"
#include "services/sync/SyncChange.h"
#include "support/SyncChangeRecord.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace qv::test {
namespace {

class SyncApiTest : public ::testing::Test {
protected:
    // The members below are constructed before SetUp runs, so the machine and the HTTP client are
    // already in place when the token is stored.
    void SetUp() override { StorageService::addKey("user_token", "tok-1"); }

    // Builds valid changes with row ids p0, p1 and so on, with members already in wire order.
    // Tests that need a caller's mistakes build their own.
    static Json changes(int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            list.push_back(Json{{"table_name", "party"}, {"row_id", "p" + std::to_string(i)}, {"operation", "UPDATE"},
                                {"payload", Json{{"party_id", "p" + std::to_string(i)}}}, {"row_version", 1},
                                {"device_id", "DEV"}, {"created_at", 1}, {"updated_at", 2}});
        }
        return list;
    }

    // Matches the name exactly, including case, and gives an empty text when the header was not
    // sent.
    static std::string header(const ScriptedHttpClient::Call& call, const std::string& name) {
        for (const auto& [key, value] : call.headers)
            if (key == name) return value;
        return {};
    }

    SyncMachine machine{"DEV"};
    ScriptedHttpClient http;
    // A successful reply may carry a null max_applied_updated_at; the other two members must have
    // their proper types.
    const Json accepted{{"success", true}, {"server_time", 10}, {"max_applied_updated_at", nullptr}};
};

TEST_F(SyncApiTest, PushSizeLimitsAreCheckedBeforeAnyRequest) {
    http.handlers["sync/push"] = [&](const Json&) { return ScriptedHttpClient::json(accepted); };
    struct Case { int count; bool sent; bool refused; };
    // 500 is the largest push that is sent and 501 is refused as a whole, not cut or split. An
    // empty list succeeds without a request.
    for (const Case c : {Case{0, false, false}, Case{500, true, false}, Case{501, false, true}}) {
        http.calls.clear();
        if (c.refused) {
            try {
                SyncApi::instance().pushChanges(changes(c.count), "c1", "DEV");
                ADD_FAILURE() << "501 changes were not refused";
            } catch (const AppError& e) {
                EXPECT_STREQ(e.what(), "Too many changes in one request");
            }
        } else {
            EXPECT_NO_THROW(SyncApi::instance().pushChanges(changes(c.count), "c1", "DEV"));
        }
        EXPECT_EQ(http.calls.size(), c.sent ? 1u : 0u) << c.count;
    }
}

TEST_F(SyncApiTest, PushSendsMembersInWireOrderWithPayloadDecoded) {
    http.handlers["sync/push"] = [&](const Json&) { return ScriptedHttpClient::json(accepted); };
    // Out of order, and the payload as JSON text, as a caller might hand it over.
    const Json change{{"updated_at", 5}, {"payload", R"({"party_id":"p1","party_name":"A"})"}, {"row_id", "p1"},
                      {"table_name", "party"}, {"device_id", "DEV"}, {"operation", "UPDATE"},
                      {"created_at", 4}, {"row_version", 2}};
    SyncApi::instance().pushChanges(Json::array({change}), "c1", "DEV");
    ASSERT_EQ(http.calls.size(), 1u);
    const auto& call = http.calls[0];
    // The shuffled members come out in the fixed order, and the payload goes out as an object and
    // not as a quoted string.
    EXPECT_EQ(call.body.dump(),
              R"({"company_id":"c1","device_id":"DEV","changes":[{"table_name":"party","row_id":"p1","operation":"UPDATE",)"
              R"("payload":{"party_id":"p1","party_name":"A"},"row_version":2,"device_id":"DEV","created_at":4,"updated_at":5}]})");
    EXPECT_EQ(header(call, "Authorization"), "Bearer tok-1");
    EXPECT_EQ(header(call, "Accept-Encoding"), "gzip");
    EXPECT_EQ(call.timeout, 30000ms);
}

// A page written as text from the rows must be byte for byte the body the change records dump
// to, whatever the rows hold: the server reads it as it always did.
TEST_F(SyncApiTest, PushPageTextIsTheBodyOfTheChangeRecords) {
    http.handlers["sync/push"] = [&](const Json&) { return ScriptedHttpClient::json(accepted); };
    // The first row collects values that are easy to write differently by hand: escapes, a control
    // character, a non-ASCII sign, fractions, a very small number and 9007199254740993, which is
    // 2^53 + 1 and would be rounded if it passed through a double.
    const Json rows = Json::array({
        Json{{"party_id", "p1"}, {"party_name", "Quote \" back\\ tab\t nl\n bell\u0007 rupee \u20b9"},
             {"opening_balance", 0.1}, {"credit_limit", 123456789.125}, {"tiny", 1e-7}, {"huge", 9007199254740993},
             {"negative", -42}, {"gstin", nullptr}, {"created_at", 4}, {"updated_at", 5}, {"sync_version", 3},
             {"is_deleted", 0}},
        // Deleted, and without the stamps and version the record takes from the row.
        Json{{"party_id", "p2"}, {"is_deleted", 1}},
        Json{{"party_id", "p3"}, {"is_deleted", 1.0}, {"sync_version", nullptr}},
        Json{{"party_id", "p4"}, {"is_deleted", "1"}, {"updated_at", -1}},
    });
    const TableMetaEntry& party = TableMeta::require("party");
    // The quote in the company id and the accent in the device id show that the start of the body
    // is escaped like the rows.
    PushBodyText page("c\"1", "DEV-\u00e9");
    Json records = Json::array();
    for (const Json& row : rows) {
        // The same row goes down both paths: straight to text in the page, and through a change
        // record and forWire on the other side. A change to one path must be matched in the other.
        page.add(party, row);
        records.push_back(SyncChange::forWire(test::syncChangeRecord(party, row, "DEV-\u00e9")));
    }
    const std::string expected = Json{{"company_id", "c\"1"}, {"device_id", "DEV-\u00e9"}, {"changes", records}}.dump();
    // The page is moved into the call and must not be used afterwards.
    SyncApi::instance().pushPage(std::move(page));
    ASSERT_EQ(http.calls.size(), 1u);
    EXPECT_EQ(http.calls[0].body.dump(), expected);
    // The dump above is written anew from the parsed body and would hide a difference in spacing
    // or escapes; this compares the text as it was sent.
    EXPECT_EQ(http.calls[0].text, expected);
    // An empty page sends nothing.
    EXPECT_NO_THROW(SyncApi::instance().pushPage(PushBodyText("c1", "DEV")));
    EXPECT_EQ(http.calls.size(), 1u);
}

TEST_F(SyncApiTest, PushRefusalsAndMalformedRepliesFail) {
    struct Case { int status; Json reply; std::string message; };
    const std::vector<Case> cases = {
        {403, Json{{"message", "outside"}}, "Sync failed: outside"},
        {502, Json::object(), "Sync failed: server status 502"},
        {200, Json{{"success", true}, {"max_applied_updated_at", 1}}, "Invalid push reply: server_time must be an integer"},
        {200, Json{{"success", "yes"}, {"server_time", 1}, {"max_applied_updated_at", 1}},
         "Invalid push reply: success must be a boolean"},
    };
    for (const auto& c : cases) {
        // Replaced on each round. It refers to the loop's case, which is fine because it is called
        // only within the same round.
        http.handlers["sync/push"] = [&](const Json&) { return ScriptedHttpClient::json(c.reply, c.status); };
        try {
            SyncApi::instance().pushChanges(changes(1), "c1", "DEV");
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(SyncApiTest, RequestsCarryTheirBodiesAndFailWithTheirTexts) {
    http.handlers["sync/pull"] = [](const Json&) { return ScriptedHttpClient::json(Json{{"changes", Json::array()}}); };
    http.handlers["sync/full/table"] = [](const Json&) {
        return ScriptedHttpClient::json(Json{{"rows", Json::array()}, {"has_more", false}});
    };
    http.handlers["sync/full/bootstrap"] = [](const Json&) {
        return ScriptedHttpClient::json(Json{{"tables", Json::object()}, {"server_time", 7}});
    };
    // Without a row id the cursor still sends last_row_id as null, while a missing table name is
    // left out altogether. When given, the table name comes last.
    SyncApi::instance().pullChanges("c1", PullCursor{12, std::nullopt, std::nullopt});
    SyncApi::instance().pullChanges("c1", PullCursor{12, std::string("r9"), std::string("party")});
    SyncApi::instance().fullSyncTable("c1", 800, "item");
    EXPECT_EQ(SyncApi::instance().fullSyncBootstrap("c1")["server_time"], 7);
    EXPECT_EQ(http.calls[0].body.dump(), R"({"last_pulled_at":12,"last_row_id":null,"company_id":"c1"})");
    EXPECT_EQ(http.calls[1].body.dump(),
              R"({"last_pulled_at":12,"last_row_id":"r9","company_id":"c1","last_table_name":"party"})");
    EXPECT_EQ(http.calls[0].timeout, 30000ms);
    // The caller passes only the offset; the limit of 400 comes from SyncApi. Offset 800 is thus
    // the start of the third page.
    EXPECT_EQ(http.calls[2].body.dump(), R"({"company_id":"c1","table_name":"item","offset":800,"limit":400})");
    // Downloads end too: a server that stops answering once held them for ever.
    EXPECT_EQ(http.calls[2].timeout, 300000ms);
    EXPECT_EQ(http.calls[3].body.dump(), R"({"company_id":"c1"})");
    // Both full downloads get 300 seconds, ten times the limit for a pull or a push.
    EXPECT_EQ(http.calls[3].timeout, 300000ms);

    struct Case { std::string path; std::function<void()> call; std::string message; };
    // All three get the same 502 reply with the message "down", but only the bootstrap passes the
    // message on; the pull and the table download report the status.
    const std::vector<Case> failures = {
        {"sync/pull", [] { SyncApi::instance().pullChanges("c1", PullCursor{}); }, "Pull failed: 502"},
        {"sync/full/table", [] { SyncApi::instance().fullSyncTable("c1", 0, "item"); }, "Full sync table failed: 502"},
        {"sync/full/bootstrap", [] { SyncApi::instance().fullSyncBootstrap("c1"); },
         "Bootstrap full sync failed: down"},
    };
    for (const auto& c : failures) {
        // Takes the place of the good handler set at the start of the test, so the same path now
        // fails.
        http.handlers[c.path] = [](const Json&) { return ScriptedHttpClient::json(Json{{"message", "down"}}, 502); };
        try {
            c.call();
            ADD_FAILURE() << c.path;
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace qv::test
