/*
 * Checks the IFSC lookup in two ways: end to end over HTTP, and by turning bare status and body
 * pairs into replies with no server at all. The fixture installs a fresh settings store for each
 * test and points the lookup's address setting at its own server's port. Tests then change or
 * remove that one setting to reach the fallback address and the refused connection.
 */
#include "ServerFixture.h"

#include "services/clients/IfscLookup.h"
#include "services/clients/ServerEndpoint.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"

namespace qv::test {
namespace {

// The lookup against the stand-in server, over real HTTP on loopback.
class IfscLookupTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The random UUID gives each test its own key file, so runs sharing the temp directory do
        // not collide.
        keyFile_ = std::filesystem::path(::testing::TempDir()) / ("ifsc-" + Uuid::randomV4() + ".key");
        // The store has to be installed before addKey below, which writes the address into it.
        StorageService::install(std::make_shared<MemoryPreferenceStore>(),
                                std::make_shared<FileKeySecretProtector>(keyFile_));
        StorageService::addKey(IfscLookup::kUrlKey, "http://127.0.0.1:" + std::to_string(port()) + "/quorvane/ifsc/");
    }
    void TearDown() override {
        // StorageService is static, so the store is taken out here or it would carry over into
        // later tests.
        StorageService::install(nullptr, nullptr);
        // A key file that was never written is no error: remove then just returns false.
        std::filesystem::remove(keyFile_);
        ServerFixture::TearDown();
    }

private:
    std::filesystem::path keyFile_;
};

TEST_F(IfscLookupTest, KnownCodesGiveBankAndBranchAndOthersAreInvalid) {
    using Kind = IfscReply::Kind;
    struct Case {
        std::string code;
        IfscReply expected;
    };
    const std::vector<Case> cases{
        {"QVBK0000001", {Kind::found, "Quorvane Demo Bank", "Connaught Place"}},
        {"qvbk0000002", {Kind::found, "Quorvane Demo Bank", "Andheri East"}},
        // A branch the directory has no name for: the form empties Branch.
        {"SMPL0123456", {Kind::found, "Sample Co-operative Bank", ""}},
        {"ZZZZ0000000", {Kind::invalidCode}},
        // Typed characters stay inside the one path segment: none reaches another endpoint.
        {"QVBK/000001", {Kind::invalidCode}},
        {"../../auth/login", {Kind::invalidCode}},
        {"QVBK0000001?x=1", {Kind::invalidCode}},
        {"QVBK0000001#", {Kind::invalidCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IfscLookup::lookup(c.code), c.expected);
    }
}

TEST_F(IfscLookupTest, AddressIsTheSettingWithTheCodeAsOneEncodedSegment) {
    // The space, slash and question mark become %20, %2F and %3F, so the code cannot add a path
    // segment or start a query.
    EXPECT_EQ(IfscLookup::urlFor("AB CD/01?"),
              "http://127.0.0.1:" + std::to_string(port()) + "/quorvane/ifsc/AB%20CD%2F01%3F");
    // With the setting gone, the base address falls back to the server endpoint's own.
    StorageService::remove(IfscLookup::kUrlKey);
    EXPECT_EQ(IfscLookup::baseUrl(), ServerEndpoint::url("ifsc"));
}

TEST_F(IfscLookupTest, NoServerAtTheAddressIsUnreachable) {
    // Nothing listens on port 1: the connection is refused at once.
    StorageService::addKey(IfscLookup::kUrlKey, "http://127.0.0.1:1/ifsc");
    EXPECT_EQ(IfscLookup::lookup("QVBK0000001").kind, IfscReply::Kind::unreachable);
}

TEST(IfscReplyTest, RepliesReadAsTheFormNeedsThem) {
    using Kind = IfscReply::Kind;
    struct Case {
        int status;
        std::string body;
        IfscReply expected;
    };
    // Only status 200 has its body read: a missing or non-text member becomes empty, and a body
    // that is no JSON object counts as unreachable. The other statuses here give invalidCode
    // whatever the body, even 201 with a bank in it.
    const std::vector<Case> cases{
        {200, R"({"BANK":"B","BRANCH":"Br","CITY":"C"})", {Kind::found, "B", "Br"}},
        {200, R"({"BRANCH":"Br"})", {Kind::found, "", "Br"}},
        {200, R"({"BANK":7,"BRANCH":null})", {Kind::found, "", ""}},
        {200, "<html>gateway</html>", {Kind::unreachable}},
        {200, R"(["BANK"])", {Kind::unreachable}},
        {404, R"("Not Found")", {Kind::invalidCode}},
        {500, "", {Kind::invalidCode}},
        {201, R"({"BANK":"B"})", {Kind::invalidCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        EXPECT_EQ(IfscReply::fromResponse({.status = c.status, .body = c.body}), c.expected);
    }
}

}  // namespace
}  // namespace qv::test
