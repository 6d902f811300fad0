#pragma once

#include "services/update/UpdateManifest.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class UpdateTransport;
class InstallerLauncher;

// The outcome of one look at the update manifest. A check that could not read the manifest is a
// failure, never "up to date".
struct UpdateCheckResult {
    enum class Kind { UpToDate, Available, Failed };
    Kind kind = Kind::Failed;
    std::optional<UpdateManifest> manifest;  // with Available
    std::string error;                       // with Failed
};

// Fetches the update manifest, compares versions and downloads, verifies and starts the installer.
// Calls block (run them off the UI thread).
class AppUpdateService {
public:
    static constexpr std::chrono::milliseconds kManifestTimeout{10'000};
    static constexpr std::chrono::milliseconds kConnectTimeout{20'000};
    static constexpr std::chrono::milliseconds kStallTimeout{60'000};

    // A check asked while another runs waits for that one and gets its result.
    static UpdateCheckResult checkForUpdate();

    // Downloads the installer into a fresh private folder, checks its SHA-256 against the manifest
    // and starts it. Returns once the installer runs (the caller then ends the program); throws
    // AppError with the reason otherwise ("Installer verification failed", "Download incomplete",
    // ...). `progress` gets received / announced length after each chunk when a length was announced.
    static void downloadAndInstall(const UpdateManifest& manifest, const std::function<void(double)>& progress);

    // Dotted numbers compared piece by piece; "+build" and "-pre" suffixes and non-numbers count
    // as nothing, a missing piece as 0.
    static bool isNewerVersion(const std::string& current, const std::string& offered);
    // The host equals a domain or ends with "." + a domain.
    static bool isAllowedHost(const std::string& host, const std::vector<std::string>& domains);
    // The application's own version.
    static std::string currentVersion();

    // Replace the network, the process start and the download folder (tests). nullptr / empty
    // restores the real ones.
    static void install(UpdateTransport* transport, InstallerLauncher* launcher);
    // As the program ends: ends the libcurl transport's check or download (see
    // CurlUpdateTransport::endCalls).
    static void endCalls();
    static void setDownloadRoot(std::filesystem::path root);
    // The folder the private download folders are made in: the user's cache unless set.
    static std::filesystem::path downloadRoot();
};

}  // namespace qv
