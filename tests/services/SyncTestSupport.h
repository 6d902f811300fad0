/*
 * Lets sync tests run against scripted HTTP replies and switch one process between several
 * simulated devices. A test builds the client, fills its handlers by path, and makes a machine
 * current; requests posted through the client are then logged and answered by the matching
 * handler. Both helpers install themselves into process-wide state on construction, so the machine
 * built last is current until another one's use() is called. Rows for seeding or for replies come
 * from a small builder.
 */
#pragma once

#include "../db/TestDatabase.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "services/clients/HttpClient.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv::test {

// Answers each sync endpoint through a handler of the test and records every request body.
class ScriptedHttpClient : public HttpClient {
public:
    using Handler = std::function<HttpResponse(const Json& body)>;

    ScriptedHttpClient() { HttpClient::install(this); }
    ~ScriptedHttpClient() override { HttpClient::install(nullptr); }
    // A copy's destructor would also clear the installed client, leaving the original cut off.
    ScriptedHttpClient(const ScriptedHttpClient&) = delete;
    ScriptedHttpClient& operator=(const ScriptedHttpClient&) = delete;

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        // The 10 is the length of "/quorvane/", so a URL ending in "/quorvane/sync/push" gives the
        // key "sync/push".
        const std::string path = url.substr(url.find("/quorvane/") + 10);
        const Json decoded = Json::parse(body);
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            // Logged before the lookup, so a request without a handler still shows up in calls
            // although it gets a 404.
            calls.push_back({path, decoded, headers, timeout, body});
            const auto it = handlers.find(path);
            if (it == handlers.end()) return HttpResponse{404, "{}", "application/json"};
            handler = it->second;
        }
        // Runs on a copy after the lock is released: the mutex is not recursive, so a handler
        // calling bodiesOf() or post() would otherwise deadlock.
        return handler(decoded);
    }

    static HttpResponse json(const Json& body, int status = 200) {
        return HttpResponse{status, body.dump(), "application/json"};
    }

    std::vector<Json> bodiesOf(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<Json> out;
        for (const auto& call : calls)
            if (call.path == path) out.push_back(call.body);
        return out;
    }

    struct Call {
        std::string path;
        Json body;
        Headers headers;
        std::optional<std::chrono::milliseconds> timeout;
        std::string text;  // the body as sent
    };
    // Keyed by the path after "/quorvane/", without a leading slash. post() reads it under the
    // mutex but tests write it directly, so fill it before requests start on other threads.
    std::map<std::string, Handler> handlers;
    std::vector<Call> calls;

private:
    mutable std::mutex mutex_;
};

// One machine's local state: its database, preference store, token and device id, installed as
// the process's for the life of the object.
class SyncMachine {
public:
    explicit SyncMachine(std::string deviceId)
        : deviceId_(std::move(deviceId)),
          prefs_(std::make_shared<MemoryPreferenceStore>()),
          protector_(std::make_shared<FileKeySecretProtector>(db_.folder() / "token.key")) {
        use();
    }
    ~SyncMachine() { StorageService::install(nullptr, nullptr); }

    // Call again to return to this machine after another was built or destroyed, since the
    // destructor clears the installed storage whichever machine is current.
    void use() {
        AppDatabase::instance().setPath(db_.filePath());
        StorageService::install(prefs_, protector_);
        DeviceContext::setDeviceId(deviceId_);
    }
    Database& db() { return db_.db(); }
    TestDatabase& testDb() { return db_; }
    MemoryPreferenceStore& prefs() { return *prefs_; }
    const std::string& deviceId() const { return deviceId_; }

private:
    // Must stay declared before protector_, whose initializer takes the key file's folder from it.
    TestDatabase db_;
    std::string deviceId_;
    std::shared_ptr<MemoryPreferenceStore> prefs_;
    std::shared_ptr<FileKeySecretProtector> protector_;
};

// A party row as a repository on this machine would have written it.
inline Json partyRow(const std::string& companyId, const std::string& partyId, std::int64_t updatedAt,
                     const std::string& deviceId, const std::string& name = {}, int version = 1) {
    return Json{{"party_id", partyId},       {"company_id", companyId}, {"party_name", name.empty() ? "Party " + partyId : name},
                {"party_type", "Customer"},  {"party_mobile", "mobile-" + partyId},
                {"created_at", updatedAt},   {"updated_at", updatedAt},
                {"sync_version", version},   {"is_deleted", 0},         {"device_id", deviceId}};
}

}  // namespace qv::test
