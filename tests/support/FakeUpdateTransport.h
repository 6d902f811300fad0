/*
 * Stands in for the network and the installer start of an update, answering from public fields
 * that a test sets beforehand and noting each URL or path it was given. The manifest reply is a
 * 404 until a test sets another. Requests are noted before any failure is raised, so a test can
 * count failed attempts too.
 */
#pragma once

#include "services/update/InstallerLauncher.h"
#include "services/update/UpdateTransport.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace qv::test {

// Serves a set manifest reply and a set installer body, without a network.
class FakeUpdateTransport : public UpdateTransport {
public:
    HttpResponse get(const std::string& url, std::chrono::milliseconds) override {
        std::lock_guard lock(mutex);
        manifestUrls.push_back(url);
        if (manifestError) std::rethrow_exception(manifestError);
        return manifest;
    }

    Download download(const std::string& url, const Sink& sink, const Progress& progress, std::chrono::milliseconds,
                      std::chrono::milliseconds) override {
        // Stays locked while sink and progress run, so neither may call get or download on this
        // object: the mutex is not recursive.
        std::lock_guard lock(mutex);
        downloadUrls.push_back(url);
        Download result;
        result.status = downloadStatus;
        result.contentLength = announcedLength;
        result.finalUrl = finalUrl.empty() ? url : finalUrl;
        // Two chunks, so progress moves through a middle value.
        const std::size_t half = body.size() / 2;
        // The default 15-byte body goes out as 7 and then 8 bytes. A 1-byte body skips its empty
        // first half, and an empty body never calls the sink.
        for (const auto& [from, size] : {std::pair{std::size_t(0), half}, std::pair{half, body.size() - half}}) {
            if (size == 0) continue;
            if (!sink(body.data() + from, size)) throw std::runtime_error("write failed");
            result.received += std::int64_t(size);
            if (progress) progress(result.received, announcedLength);
        }
        return result;
    }

    void answerManifest(const std::string& json, int status = 200) {
        manifest = HttpResponse{status, json, "application/json"};
    }

    std::mutex mutex;
    HttpResponse manifest{404, "", ""};
    std::exception_ptr manifestError;
    std::vector<std::string> manifestUrls;

    std::string body = "installer bytes";
    int downloadStatus = 200;
    // Independent of the body's real size, so a test can announce a wrong length or none.
    std::optional<std::int64_t> announcedLength;
    std::string finalUrl;
    std::vector<std::string> downloadUrls;
};

// Records what it was asked to start.
class FakeInstallerLauncher : public InstallerLauncher {
public:
    bool startDetached(const std::filesystem::path& installer) override {
        started.push_back(installer);
        return succeed;
    }
    std::vector<std::filesystem::path> started;
    bool succeed = true;
};

}  // namespace qv::test
