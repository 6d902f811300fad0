/*
 * Exercises the update flow from version comparison and manifest parsing to checking, downloading
 * and launching an installer, with no network and no real process start. AppUpdateService is
 * static, so the fixture plugs a fake transport, a fake launcher, in-memory settings and a
 * temporary download root into it before each test, and unplugs them afterwards. Tests set the
 * fake's answers first, then call the service, then read what the fakes recorded: requested URLs
 * and started installers. The pure helpers for versions, hosts and manifests are tested without
 * the fixture because they need none of that shared state.
 */
#include "support/FakeUpdateTransport.h"

#include "base/AppError.h"
#include "base/AppVersion.h"
#include "base/Uuid.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "services/update/AppUpdateService.h"
#include "services/update/UpdateSettings.h"


#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace qv {
namespace {

// SHA-256 of FakeUpdateTransport's default body "installer bytes".
constexpr const char* kBodyDigest = "e34210a6de4f653edf588301431c3d69a633638cbf587345cc50a7fed9f38f4c";

// Owns everything the static service points at during a test. GoogleTest builds a new fixture for
// each test, so recorded URLs and launches start empty.
class AppUpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps concurrent or aborted runs from sharing a folder.
        dir = fs::temp_directory_path() / ("qv-update-" + Uuid::randomV4());
        fs::create_directories(dir);
        StorageService::install(std::make_shared<MemoryPreferenceStore>(),
                                std::make_shared<FileKeySecretProtector>(dir / "token.key"));
        AppUpdateService::install(&transport, &launcher);
        AppUpdateService::setDownloadRoot(dir / "cache");
    }
    // The service and storage are static and outlive the fixture, so the pointers to its members
    // must be cleared before those members are destroyed. The folder goes last, once nothing is
    // installed that uses it.
    void TearDown() override {
        AppUpdateService::install(nullptr, nullptr);
        AppUpdateService::setDownloadRoot({});
        StorageService::install(nullptr, nullptr);
        fs::remove_all(dir);
    }

    // Leaving out the digest gives one that matches the fake's default body, while passing nullopt
    // gives a manifest with no digest at all.
    UpdateManifest manifest(const std::string& url = "https://dl.quorvane.com/setup.exe",
                            std::optional<std::string> digest = kBodyDigest) {
        UpdateManifest m;
        m.version = "1.3.0";
        m.url = url;
        m.sha256 = std::move(digest);
        return m;
    }

    // A manifest offering `version`, with `extra` members appended.
    static std::string offerOf(const std::string& version, const std::string& extra = {}) {
        return R"({"version":")" + version + R"(","url":"https://x")" + extra + "}";
    }

    // Turns the outcome into a string so that tables can compare it. Only AppError is caught, so
    // an exception of an unrelated type escapes and fails the test. The empty progress callback
    // also shows that callers may pass none.
    std::string failureOf(const UpdateManifest& m) {
        try {
            AppUpdateService::downloadAndInstall(m, {});
        } catch (const AppError& error) {
            return error.what();
        }
        return "no failure";
    }

    fs::path dir;
    test::FakeUpdateTransport transport;
    test::FakeInstallerLauncher launcher;
};

TEST(AppUpdateVersionTest, ComparesDottedNumbersIgnoringSuffixes) {
    struct Case {
        const char* current;
        const char* offered;
        bool newer;
    };
    for (const Case& c : std::vector<Case>{{"1.2.9", "1.2.10", true},
                                           {"1.2.10", "1.2.9", false},
                                           {"1.3", "1.3.0", false},
                                           {"1.3.0", "1.3.0.1", true},
                                           {"1.9.9", "2.0.0-beta+7", true},
                                           {"2.0.0", "2.0.0+99", false},
                                           {"1.5.0", "1.x.9", false},
                                           {"1.0.0", " 1 . 0 . 2 ", true},
                                           {"1.0.0", "", false},
                                           {"1.0.0", "1.0.99999999999999999999999", false}})
        EXPECT_EQ(AppUpdateService::isNewerVersion(c.current, c.offered), c.newer) << c.current << " vs " << c.offered;
}

// A host matches when it equals a listed domain or ends in a dot plus that domain, whatever its
// case. The dot boundary is what rejects evilquorvane.com, and a bare parent such as "example"
// does not match files.example.
TEST(AppUpdateVersionTest, AllowsTheDomainAndItsSubdomainsOnly) {
    const std::vector<std::string> domains{"quorvane.com", "files.example"};
    struct Case {
        const char* host;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{"quorvane.com", true},
                                           {"dl.quorvane.com", true},
                                           {"DL.Quorvane.COM", true},
                                           {"evilquorvane.com", false},
                                           {"quorvane.com.evil.net", false},
                                           {"a.files.example", true},
                                           {"example", false}})
        EXPECT_EQ(AppUpdateService::isAllowedHost(c.host, domains), c.allowed) << c.host;
}

TEST(AppUpdateVersionTest, ManifestNeedsVersionAndUrlAndOnlyTrueIsMandatory) {
    EXPECT_FALSE(UpdateManifest::fromJson(Json{{"url", "https://x"}}));
    EXPECT_FALSE(UpdateManifest::fromJson(Json{{"version", nullptr}, {"url", "https://x"}}));
    EXPECT_FALSE(UpdateManifest::fromJson(Json{{"version", "1"}, {"url", 5}}));
    // A numeric version is accepted and turned into text, whereas the string "true" does not make
    // the update mandatory; only the JSON boolean does.
    const auto numeric = UpdateManifest::fromJson(Json{{"version", 2}, {"url", "https://x"}, {"mandatory", "true"}});
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->version, "2");
    EXPECT_FALSE(numeric->mandatory);
    EXPECT_FALSE(numeric->releaseNotes);
    const auto full = UpdateManifest::fromJson(
        Json{{"version", "1.4.2"}, {"url", "https://x"}, {"mandatory", true}, {"release_notes", "Fixes"}, {"sha256", "ab"}});
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->mandatory);
    EXPECT_EQ(full->releaseNotes, "Fixes");
    EXPECT_EQ(full->sha256, "ab");
}

TEST_F(AppUpdateServiceTest, CheckTellsUpToDateAvailableAndFailedApart) {
    using Kind = UpdateCheckResult::Kind;
    struct Case {
        const char* name;
        int status;
        std::string body;
        Kind kind;
    };
    // Appending ".1" to the running version gives a newer offer without hard-coding a number that
    // would age with each release. Equal and older offers both count as up to date.
    for (const Case& c : std::vector<Case>{
             {"this build", 200, offerOf(AppVersion::current()), Kind::UpToDate},
             {"older", 200, offerOf("0"), Kind::UpToDate},
             {"newer", 200, offerOf(AppVersion::current() + ".1", ",\"mandatory\":true"), Kind::Available},
             {"not found", 404, "gone", Kind::Failed},
             {"empty body", 200, "", Kind::Failed},
             {"malformed", 200, "{nope", Kind::Failed},
             {"no url", 200, R"({"version":"9.0.0"})", Kind::Failed}}) {
        transport.answerManifest(c.body, c.status);
        const UpdateCheckResult result = AppUpdateService::checkForUpdate();
        EXPECT_EQ(result.kind, c.kind) << c.name;
        // The manifest is present only for Available and the error text is filled only for Failed,
        // so callers can rely on the kind to know which one to read.
        EXPECT_EQ(result.manifest.has_value(), c.kind == Kind::Available) << c.name;
        EXPECT_EQ(result.error.empty(), c.kind != Kind::Failed) << c.name;
    }
    // A transport exception must come back as a Failed result carrying its message, not escape
    // from the check.
    transport.manifestError = std::make_exception_ptr(std::runtime_error("Connection refused"));
    const UpdateCheckResult unreachable = AppUpdateService::checkForUpdate();
    EXPECT_EQ(unreachable.kind, Kind::Failed);
    EXPECT_EQ(unreachable.error, "Connection refused");
    EXPECT_EQ(transport.manifestUrls.back(), UpdateSettings::kDefaultManifestUrl);
}

TEST_F(AppUpdateServiceTest, ManifestAddressAndAllowedDomainsAreSettings) {
    StorageService::addKey(UpdateSettings::kManifestUrlKey, "http://127.0.0.1:9/quorvane/updates/version.json");
    // The padding and the blank entry are deliberate: names are trimmed and empty ones dropped,
    // leaving two domains.
    StorageService::addKey(UpdateSettings::kAllowedDomainsKey, " mirror.test , ,other.test");
    transport.answerManifest(R"({"version":"1.0.0","url":"https://x"})");
    (void)AppUpdateService::checkForUpdate();
    EXPECT_EQ(transport.manifestUrls.back(), "http://127.0.0.1:9/quorvane/updates/version.json");
    EXPECT_EQ(UpdateSettings::allowedDomains(), (std::vector<std::string>{"mirror.test", "other.test"}));
    // The setting replaces the default domains instead of adding to them, so a host that other
    // tests download from is now refused.
    EXPECT_EQ(failureOf(manifest()), "Unauthorized domain: dl.quorvane.com");
}

TEST_F(AppUpdateServiceTest, ACheckAskedWhileOneRunsWaitsForItsResult) {
    // A transport whose first GET waits until released, so the second check surely overlaps it.
    struct GatedTransport : test::FakeUpdateTransport {
        HttpResponse get(const std::string& url, std::chrono::milliseconds timeout) override {
            std::unique_lock lock(gate);
            entered = true;
            changed.notify_all();
            // The flag stays true once set, so only requests made before the release block here.
            changed.wait(lock, [this] { return released; });
            // The gate is released before the base class records the URL and answers, so the lock
            // covers only the two flags.
            lock.unlock();
            return FakeUpdateTransport::get(url, timeout);
        }
        std::mutex gate;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    } gated;
    gated.answerManifest(R"({"version":"2.0.0","url":"https://x"})");
    AppUpdateService::install(&gated, &launcher);

    UpdateCheckResult automatic;
    UpdateCheckResult manual;
    std::thread first([&] { automatic = AppUpdateService::checkForUpdate(); });
    {
        std::unique_lock lock(gated.gate);
        // The predicate also covers the case where the first check reached the gate before this
        // wait began. From here on, the first check is known to be in flight.
        gated.changed.wait(lock, [&] { return gated.entered; });
    }
    std::thread second([&] { manual = AppUpdateService::checkForUpdate(); });
    // Gives the second thread time to enter its check while the first is still held at the gate.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard lock(gated.gate);
        gated.released = true;
    }
    gated.changed.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(automatic.kind, UpdateCheckResult::Kind::Available);
    EXPECT_EQ(manual.kind, UpdateCheckResult::Kind::Available);
    // One request for two Available results shows that the second caller shared the running check
    // instead of fetching again. The results are read only after both joins, so the threads no
    // longer write to them.
    EXPECT_EQ(gated.manifestUrls.size(), 1u);
}

TEST_F(AppUpdateServiceTest, VerifiedInstallerIsStartedFromAPrivateFolder) {
    // Announcing the true length, 15 bytes, lets progress be reported as a fraction of the whole.
    transport.announcedLength = std::int64_t(transport.body.size());
    // Plants a leftover folder from an earlier update, which the next download is expected to
    // clear away.
    fs::create_directories(dir / "cache" / "QuorvaneUpdate-old");
    std::ofstream(dir / "cache" / "QuorvaneUpdate-old" / "QuorvaneSetup_1.exe") << "stale";
    std::vector<double> progress;
    UpdateManifest m = manifest();
    m.sha256 = "E34210A6DE4F653EDF588301431C3D69A633638CBF587345CC50A7FED9F38F4C";  // case does not matter

    AppUpdateService::downloadAndInstall(m, [&progress](double value) { progress.push_back(value); });

    ASSERT_EQ(launcher.started.size(), 1u);
    const fs::path installer = launcher.started[0];
    EXPECT_TRUE(installer.filename().string().starts_with("QuorvaneSetup_"));
    EXPECT_EQ(installer.extension(), ".exe");
    struct stat folder {};
    // lstat does not follow links, so a symbolic link to a directory would fail the check below.
    // The mode 0700 means that only the owner can enter, list or change the folder.
    ASSERT_EQ(::lstat(installer.parent_path().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(installer.parent_path().parent_path(), dir / "cache");
    std::ifstream in(installer);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "installer bytes");
    EXPECT_FALSE(fs::exists(dir / "cache" / "QuorvaneUpdate-old"));
    // The 15-byte body arrives in two pieces, 7 bytes and then 8, so progress is 7/15 and then
    // 15/15.
    EXPECT_EQ(progress, (std::vector<double>{7.0 / 15.0, 1.0}));
}

// Each row breaks one condition and names the exact message expected. A missing or malformed
// digest, a wrong scheme, a foreign host and an unparsable URL are refused before any download.
// The digest mismatch, redirect target, HTTP status and length can only be judged once the
// transport has answered.
TEST_F(AppUpdateServiceTest, RefusesWhatItCannotTrust) {
    struct Case {
        const char* name;
        UpdateManifest manifest;
        std::function<void(test::FakeUpdateTransport&, test::FakeInstallerLauncher&)> arrange;
        const char* failure;
        // Whether the download request should have been made before the refusal.
        bool fetched;
    };
    const auto none = [](test::FakeUpdateTransport&, test::FakeInstallerLauncher&) {};
    // Sixty-four 'a' characters form a well-shaped digest that simply does not match, so that row
    // gets as far as downloading, unlike "xyz". In the short-body row, 100 bytes are announced but
    // only 15 arrive.
    const std::vector<Case> cases{
        {"wrong digest", manifest("https://dl.quorvane.com/s.exe", std::string(64, 'a')), none,
         "Installer verification failed", true},
        {"no digest", manifest("https://dl.quorvane.com/s.exe", std::nullopt), none, "Installer verification failed",
         false},
        {"digest not hex", manifest("https://dl.quorvane.com/s.exe", "xyz"), none, "Installer verification failed", false},
        {"http", manifest("http://dl.quorvane.com/s.exe"), none, "Unauthorized domain: dl.quorvane.com", false},
        {"look-alike host", manifest("https://evilquorvane.com/s.exe"), none, "Unauthorized domain: evilquorvane.com",
         false},
        {"not an address", manifest("::::"), none, "Invalid URL", false},
        {"redirected away", manifest(),
         [](test::FakeUpdateTransport& t, test::FakeInstallerLauncher&) { t.finalUrl = "https://evil.net/s.exe"; },
         "Unauthorized domain: evil.net", true},
        {"server error", manifest(),
         [](test::FakeUpdateTransport& t, test::FakeInstallerLauncher&) { t.downloadStatus = 500; },
         "Download failed: 500", true},
        {"short body", manifest(),
         [](test::FakeUpdateTransport& t, test::FakeInstallerLauncher&) { t.announcedLength = 100; },
         "Download incomplete", true},
        {"launch fails", manifest(),
         [](test::FakeUpdateTransport&, test::FakeInstallerLauncher& l) { l.succeed = false; },
         "Failed to start installer", true},
    };
    for (const Case& c : cases) {
        // New fakes for each row keep the counts and the arranged faults from carrying over into
        // the next one.
        test::FakeUpdateTransport freshTransport;
        test::FakeInstallerLauncher freshLauncher;
        c.arrange(freshTransport, freshLauncher);
        AppUpdateService::install(&freshTransport, &freshLauncher);
        EXPECT_EQ(failureOf(c.manifest), c.failure) << c.name;
        EXPECT_EQ(freshTransport.downloadUrls.size(), c.fetched ? 1u : 0u) << c.name;
        // The fake launcher records the attempt even when told to fail, so this row expects one
        // entry; every other row must stop before launching.
        const bool launchAttempted = std::string(c.name) == "launch fails";
        EXPECT_EQ(freshLauncher.started.size(), launchAttempted ? 1u : 0u) << c.name;
    }
    // The last row's fakes are gone once the loop ends, so the service is pointed back at the
    // fixture's own.
    AppUpdateService::install(&transport, &launcher);
}

}  // namespace
}  // namespace qv
