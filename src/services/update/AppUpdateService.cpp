/*
 * Checks a manifest for a newer program version, then downloads, verifies and launches the
 * installer. `checkForUpdate` shares one running request among simultaneous callers and reports
 * failures as a result, while `downloadAndInstall` throws at the first step that fails. A download
 * passes through an address check, a private folder, a second address check on the final URL, a
 * length check and a SHA-256 comparison before anything is launched. The transport, launcher and
 * download root can be replaced, and these settings share one mutex with the running check.
 */
#include "services/update/AppUpdateService.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "domain/TextUtil.h"
#include "services/clients/LoginApi.h"
#include "services/update/CurlUpdateTransport.h"
#include "services/update/DetachedInstallerLauncher.h"
#include "services/update/UpdateSettings.h"

#include <QStandardPaths>
#include <QUrl>

#include <openssl/evp.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppUpdateCaller = "AppUpdateService";
constexpr const char* kVerificationFailed = "Installer verification failed";
constexpr const char* kPrivateFolderPrefix = "QuorvaneUpdate-";

// Guards the four variables below. It is not recursive, and `transport()`, `launcher()` and
// `downloadRoot()` each take it, so none of them may be called while it is held.
std::mutex updateMutex;
UpdateTransport* installedTransport = nullptr;
InstallerLauncher* installedLauncher = nullptr;
std::optional<fs::path> configuredRoot;
std::shared_future<UpdateCheckResult> runningCheck;

// Kept apart from `transport()` so that `endCalls` reaches the real transport even while another
// one is installed.
CurlUpdateTransport& realTransport() {
    static CurlUpdateTransport real;
    return real;
}

UpdateTransport& transport() {
    // Fetched before locking, so the first call does not construct the transport under the mutex.
    CurlUpdateTransport& real = realTransport();
    std::lock_guard lock(updateMutex);
    return installedTransport != nullptr ? *installedTransport : real;
}

InstallerLauncher& launcher() {
    static DetachedInstallerLauncher real;
    std::lock_guard lock(updateMutex);
    return installedLauncher != nullptr ? *installedLauncher : real;
}

// Cuts the text at the first '+' and then at the first '-', and reads the rest as numbers between
// dots: "1.4.2-beta+7" gives 1, 4, 2. A piece that is not all digits counts as 0 but keeps its
// place, so "1.x.3" gives 1, 0, 3.
std::vector<long> versionNumbers(const std::string& version) {
    std::string core = version.substr(0, version.find('+'));
    core = core.substr(0, core.find('-'));
    std::vector<long> numbers;
    std::stringstream pieces(core);
    for (std::string piece; std::getline(pieces, piece, '.');) {
        const std::string trimmed(TextUtil::trim(piece));
        const bool whole = !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        });
        long value = 0;
        if (whole) {
            try {
                value = std::stol(trimmed);
            } catch (const std::exception&) {
                value = 0;  // too long to be a version piece
            }
        }
        numbers.push_back(value);
    }
    return numbers;
}

UpdateCheckResult failedCheck(const std::string& error) {
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::Failed;
    result.error = error;
    return result;
}

// Standard exceptions, including those from parsing the body, become a Failed result, so callers
// sharing the check receive an answer instead of an exception.
UpdateCheckResult fetchManifest() {
    try {
        const HttpResponse response = transport().get(UpdateSettings::manifestUrl(), AppUpdateService::kManifestTimeout);
        if (response.status != 200 || response.body.empty()) {
            AppLogger::w("Update check failed: bad response", kAppUpdateCaller);
            return failedCheck("bad response (" + std::to_string(response.status) + ")");
        }
        const std::optional<UpdateManifest> manifest = UpdateManifest::fromJson(Json::parse(response.body));
        if (!manifest) {
            AppLogger::w("Update check failed: manifest without version or url", kAppUpdateCaller);
            return failedCheck("manifest without version or url");
        }
        const std::string current = AppUpdateService::currentVersion();
        AppLogger::i("Current version: " + current, kAppUpdateCaller);
        AppLogger::i("Latest version: " + manifest->version, kAppUpdateCaller);
        UpdateCheckResult result;
        result.kind = AppUpdateService::isNewerVersion(current, manifest->version) ? UpdateCheckResult::Kind::Available
                                                                                  : UpdateCheckResult::Kind::UpToDate;
        // The manifest is attached only to an Available result; for UpToDate it stays unset.
        if (result.kind == UpdateCheckResult::Kind::Available) result.manifest = manifest;
        return result;
    } catch (const std::exception& error) {
        AppLogger::e("Update check failed", kAppUpdateCaller, error);
        return failedCheck(error.what());
    }
}

// Accepts upper and lower case digits; the comparison after the download lowers the expected
// digest first.
bool isSha256Hex(const std::string& digest) {
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](unsigned char c) {
               return std::isxdigit(c) != 0;
           });
}

std::string fileSha256(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AppError("Installer missing");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw AppError(kVerificationFailed);
    char buffer[64 * 1024];
    // The last read usually comes up short and fails, yet still holds data, hence the `gcount`
    // test. A file of 70000 bytes is hashed as 65536 and then 4464 bytes; the next read yields
    // nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        if (EVP_DigestUpdate(context.get(), buffer, std::size_t(in.gcount())) != 1) throw AppError(kVerificationFailed);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) throw AppError(kVerificationFailed);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, two lower case digits to a byte: 0xa7 becomes "a7".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0f];
    }
    return text;
}

// The address must be https on an allowed host; the host otherwise.
void requireAllowedAddress(const std::string& address, bool logDecision) {
    // Strict mode rejects a malformed address rather than repairing it, so the host judged below
    // comes from the text as given.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) throw AppError("Invalid URL");
    const std::string host = url.host().toStdString();
    const bool allowed = url.scheme() == QStringLiteral("https") &&
                         AppUpdateService::isAllowedHost(host, UpdateSettings::allowedDomains());
    if (logDecision) AppLogger::i(std::string("Download isAllowed ") + (allowed ? "true" : "false"), kAppUpdateCaller);
    if (!allowed) throw AppError("Unauthorized domain: " + host);
}

// Earlier downloads are of no further use; a folder that cannot be removed is left alone.
void removeEarlierDownloads(const fs::path& root) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root, ignored)) {
        // Entries without the prefix that `makePrivateFolder` uses are left untouched.
        if (entry.path().filename().string().starts_with(kPrivateFolderPrefix)) fs::remove_all(entry.path(), ignored);
    }
    AppLogger::i("Download deleteSync==========", kAppUpdateCaller);
}

// A folder only this user can enter, made under a fresh random name so nothing that already
// exists (a planted link included) is ever written through.
fs::path makePrivateFolder(const fs::path& root) {
    std::error_code error;
    // An error here is not reported by itself; if the root is unusable, `mkdtemp` fails next and
    // raises.
    fs::create_directories(root, error);
    std::string pattern = (root / (std::string(kPrivateFolderPrefix) + "XXXXXX")).string();
    // `mkdtemp` overwrites the six X's in place, so `pattern` holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw AppError("Could not create the download folder");
    ::chmod(pattern.c_str(), 0700);
    return pattern;
}

// Owns the descriptor of the installer being written. Opening fails if the name already exists or
// is a link, and the descriptor is not inherited by programs started through exec.
class InstallerFile {
public:
    explicit InstallerFile(const fs::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700)) {
        if (fd_ < 0) throw AppError("Could not create the installer file");
    }
    ~InstallerFile() { close(); }
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;

    // The system may take fewer bytes than offered, so the rest is offered again: if 4 of 10 are
    // taken, the pointer moves on by 4 and 6 remain. False means not everything was written.
    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written <= 0) return false;
            data += written;
            size -= std::size_t(written);
        }
        return true;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the descriptor as closed, so the destructor does not close the same number again
        // after an explicit `close`.
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

// The first caller publishes a future and does the fetch itself; callers arriving meanwhile copy
// that future and receive the same result.
UpdateCheckResult AppUpdateService::checkForUpdate() {
    std::promise<UpdateCheckResult> promise;
    std::shared_future<UpdateCheckResult> waiting;
    {
        std::lock_guard lock(updateMutex);
        if (runningCheck.valid()) {
            waiting = runningCheck;
        } else {
            runningCheck = promise.get_future().share();
        }
    }
    // Waits with the mutex released, because the fetching caller needs it both to find the
    // transport and to clear `runningCheck`.
    if (waiting.valid()) return waiting.get();
    UpdateCheckResult result = fetchManifest();
    {
        std::lock_guard lock(updateMutex);
        // Cleared before the result is delivered, so a later call starts a fresh check; callers
        // already waiting hold their own copy of the future.
        runningCheck = {};
    }
    promise.set_value(result);
    return result;
}

void AppUpdateService::downloadAndInstall(const UpdateManifest& manifest,
                                          const std::function<void(double)>& progress) {
    AppLogger::i("Download URL " + manifest.url, kAppUpdateCaller);
    requireAllowedAddress(manifest.url, true);
    // Without a digest there is nothing to check the installer against: do not even fetch it.
    if (!manifest.sha256 || !isSha256Hex(*manifest.sha256)) throw AppError(kVerificationFailed);

    const fs::path root = downloadRoot();
    fs::create_directories(root);
    // Must come before `makePrivateFolder`: the new folder carries the same prefix and would be
    // removed too.
    removeEarlierDownloads(root);
    const fs::path folder = makePrivateFolder(root);
    const fs::path target = folder / ("QuorvaneSetup_" + std::to_string(Clock::now()) + ".exe");

    UpdateTransport::Download download;
    {
        InstallerFile file(target);
        double shown = 0.0;
        download = transport().download(
            manifest.url, [&file](const char* data, std::size_t size) { return file.write(data, size); },
            [&](std::int64_t received, std::optional<std::int64_t> total) {
                // Without a known total there is no fraction to report, so `progress` is not
                // called.
                if (!total || !progress) return;
                const double value = double(received) / double(*total);
                // Reports a fraction only when it changes: 50 of 200 bytes gives 0.25 once. The
                // starting 0 is not reported.
                if (value != shown) progress(shown = value);
            },
            kConnectTimeout, kStallTimeout);
        file.close();
    }
    if (download.status != 200) throw AppError("Download failed: " + std::to_string(download.status));
    // A redirect may have taken the download elsewhere; the final host must be allowed too.
    requireAllowedAddress(download.finalUrl, false);
    // Applies only when a content length is known; otherwise the digest alone shows a short file.
    if (download.contentLength && download.received != *download.contentLength) throw AppError("Download incomplete");
    if (!fs::exists(target)) throw AppError("Installer missing");
    if (fileSha256(target) != TextUtil::toLower(*manifest.sha256)) {
        std::error_code ignored;
        fs::remove(target, ignored);
        throw AppError(kVerificationFailed);
    }

    AppLogger::i("Update validated. Launching installer...", kAppUpdateCaller);
    if (!launcher().startDetached(target)) throw AppError("Failed to start installer");
    AppLogger::i("Installer started, exiting app...", kAppUpdateCaller);
}

// The first differing number decides, and missing ones count as 0: 1.10 is newer than 1.9, while
// 1.2 and 1.2.0 are equal. Suffixes are ignored, so 1.4.0 is not newer than 1.4.0-beta.
bool AppUpdateService::isNewerVersion(const std::string& current, const std::string& offered) {
    const std::vector<long> have = versionNumbers(current);
    const std::vector<long> offer = versionNumbers(offered);
    for (std::size_t i = 0; i < std::max(have.size(), offer.size()); ++i) {
        const long a = i < have.size() ? have[i] : 0;
        const long b = i < offer.size() ? offer[i] : 0;
        if (a != b) return b > a;
    }
    return false;
}

bool AppUpdateService::isAllowedHost(const std::string& host, const std::vector<std::string>& domains) {
    const std::string lowered = TextUtil::toLower(host);
    return std::any_of(domains.begin(), domains.end(), [&lowered](const std::string& domain) {
        const std::string d = TextUtil::toLower(domain);
        // The added dot limits matches to true subdomains: for "example.com", "cdn.example.com"
        // passes and "badexample.com" does not. Empty entries are skipped, since "." alone would
        // match a host ending in a dot.
        return !d.empty() && (lowered == d || lowered.ends_with("." + d));
    });
}

std::string AppUpdateService::currentVersion() { return LoginApi::appVersion(); }

// Null brings back the real transport or launcher. The pointers are not owned, so the objects must
// outlive every call that uses them.
void AppUpdateService::install(UpdateTransport* transport, InstallerLauncher* launcher) {
    std::lock_guard lock(updateMutex);
    installedTransport = transport;
    installedLauncher = launcher;
}

void AppUpdateService::endCalls() { realTransport().endCalls(); }

void AppUpdateService::setDownloadRoot(fs::path root) {
    std::lock_guard lock(updateMutex);
    // An empty path restores the default location.
    if (root.empty()) {
        configuredRoot.reset();
    } else {
        configuredRoot = std::move(root);
    }
}

fs::path AppUpdateService::downloadRoot() {
    {
        std::lock_guard lock(updateMutex);
        // Returns a copy made under the lock, so a later `setDownloadRoot` does not affect a
        // download already under way.
        if (configuredRoot) return *configuredRoot;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? fs::temp_directory_path() / "quorvane-updates" : fs::path(cache.toStdString()) / "updates";
}

}  // namespace qv
