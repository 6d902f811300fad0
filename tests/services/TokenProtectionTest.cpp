/*
 * Tests that preferences survive in an INI file and that the login token stored among them is
 * sealed under a key kept in a separate file. The fixture gives each test its own random temporary
 * directory, with the INI file and the key file under different subfolders. One test drives the
 * store alone and one the protector alone. The middle one installs both into the static
 * StorageService, then compares what the service returns with the raw text in the store and on
 * disk.
 */
#include "base/AppError.h"
#include "base/Uuid.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/QSettingsPreferenceStore.h"
#include "services/settings/StorageService.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using qv::StorageService;

namespace {

// Reads in binary mode so the bytes arrive untranslated. A file that can't be opened yields an
// empty string, not an error.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TokenProtectionTest : public ::testing::Test {
protected:
    void SetUp() override { dir = fs::temp_directory_path() / ("qv-prefs-" + qv::Uuid::randomV4()); }
    void TearDown() override {
        // The service is static and outlives the test, so it is pointed away from this test's
        // store and key before their directory is deleted.
        StorageService::install(nullptr, nullptr);
        fs::remove_all(dir);
    }
    fs::path ini() const { return dir / "config" / "preferences.ini"; }
    fs::path keyFile() const { return dir / "data" / "token.key"; }

    fs::path dir;
};

TEST_F(TokenProtectionTest, IniStoreKeepsEachKindAcrossReopening) {
    const std::string json = R"({"company_id":"c-1","name":"Shree Traders, Pune","gst":"27AB\"C","note":"₹ 1,00,000"})";
    {
        // The block destroys this store before a second one opens the same path, so the checked
        // values have outlived their writer.
        qv::QSettingsPreferenceStore store(ini());
        store.setString("currentCompany", json);
        store.setString("company_id", "123");
        store.setString("empty", "");
        // QSettings gives a leading @ a meaning of its own in INI values, so such text must be
        // escaped to come back unchanged.
        store.setString("at", "@value");
        store.setInt("sync:lastPushedAt:c-1", 1743996903123);
        store.setInt("negative", -5);
        store.setBool("sync:fullSyncInProgress:c-1", true);
        store.setBool("remember_me", false);
        store.setString("gone", "x");
        store.remove("gone");
        store.remove("never-written");
    }
    const qv::QSettingsPreferenceStore store(ini());
    EXPECT_EQ(store.getString("currentCompany"), json);
    EXPECT_EQ(store.getString("company_id"), "123");
    EXPECT_EQ(store.getString("empty"), "");
    EXPECT_EQ(store.getString("at"), "@value");
    EXPECT_EQ(store.getInt("sync:lastPushedAt:c-1"), 1743996903123);
    EXPECT_EQ(store.getInt("negative"), -5);
    EXPECT_EQ(store.getBool("sync:fullSyncInProgress:c-1"), true);
    EXPECT_EQ(store.getBool("remember_me"), false);
    EXPECT_EQ(store.getString("gone"), std::nullopt);
    EXPECT_EQ(store.getInt("missing"), std::nullopt);
    // A value of the wrong kind throws, while a missing key gives nullopt.
    EXPECT_THROW(store.getInt("currentCompany"), qv::AppError);
    EXPECT_THROW(store.getBool("company_id"), qv::AppError);
}

TEST_F(TokenProtectionTest, TokenIsNeverInTheIniFileAndTamperingIsRefused) {
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.secret-access-token.sig";
    auto store = std::make_shared<qv::QSettingsPreferenceStore>(ini());
    StorageService::install(store, std::make_shared<qv::FileKeySecretProtector>(keyFile()));
    StorageService::applyLogin(qv::LoginResponse{token, {{"user_id", "u-1"}}}, "t-1", "c-1");

    const std::string bytes = readBytes(ini());
    // Shows that the file was written and read; on an empty string the two absence checks below
    // would pass for nothing.
    EXPECT_NE(bytes.find("t-1"), std::string::npos);
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find("secret-access-token"), std::string::npos);
    EXPECT_EQ(StorageService::getKey("user_token"), token);

    // Each write seals under a fresh nonce.
    const auto firstSeal = store->getString("user_token");
    StorageService::addKey("user_token", token);
    const auto secondSeal = store->getString("user_token");
    EXPECT_NE(firstSeal, secondSeal);

    std::string tampered = *secondSeal;
    // The replacement always differs from the old character: 'A' becomes 'B', anything else
    // becomes 'A'.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    store->setString("user_token", tampered);
    EXPECT_EQ(StorageService::getKey("user_token"), std::nullopt);
}

TEST_F(TokenProtectionTest, KeyFileIsPrivateAndOnlyItsKeyUnseals) {
    qv::FileKeySecretProtector protector(keyFile());
    const std::string sealed = protector.protect("tok");

    struct stat info {};
    ASSERT_EQ(::stat(keyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::file_size(keyFile()), 32u);

    // A later start reads the same key back.
    EXPECT_EQ(qv::FileKeySecretProtector(keyFile()).unprotect(sealed), "tok");
    EXPECT_EQ(protector.unprotect(protector.protect("")), "");

    qv::FileKeySecretProtector otherUser(dir / "other.key");
    // Sealing once gives this protector a key of its own, so the refusal comes from a different
    // key; absent.key covers having none.
    otherUser.protect("x");
    EXPECT_EQ(otherUser.unprotect(sealed), std::nullopt);
    EXPECT_EQ(qv::FileKeySecretProtector(dir / "absent.key").unprotect(sealed), std::nullopt);

    // Plain "tok" is among the junk: unsealed text must be refused, not passed through.
    for (const std::string& junk : {std::string(), std::string("tok"), std::string("!!!!"),
                                    std::string("AAAA"), sealed.substr(0, sealed.size() - 4)})
        EXPECT_EQ(protector.unprotect(junk), std::nullopt) << junk;
}

}  // namespace
