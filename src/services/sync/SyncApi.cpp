#include "services/sync/SyncApi.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "services/clients/HttpClient.h"
#include "services/clients/ServerCall.h"
#include "services/sync/SyncChange.h"

#include <chrono>

namespace qv {

namespace {

constexpr const char* kSyncApiCaller = "SyncApi";
constexpr std::chrono::milliseconds kSyncTimeout{30000};
// A snapshot or a table page is larger than a pull page, but it too must end: a server that
// stops answering (or trickles) once held the download for ever.
constexpr std::chrono::milliseconds kDownloadTimeout{300000};
const HttpClient::Headers kGzip{{"Accept-Encoding", "gzip"}};

Json requireObject(Json reply, const char* what) {
    if (!reply.is_object()) throw AppError(std::string(what) + " reply is not a JSON object");
    return reply;
}

void requireList(const Json& reply, const char* member, const char* what) {
    if (!reply.contains(member) || !reply[member].is_array()) {
        throw AppError(std::string(what) + " reply has no " + member + " list");
    }
}

}  // namespace

SyncApi& SyncApi::instance() {
    static SyncApi api;
    return api;
}

Json SyncApi::pullChanges(const std::string& companyId, const PullCursor& cursor) {
    Json body{{"last_pulled_at", cursor.lastPulledAt},
              {"last_row_id", cursor.lastRowId ? Json(*cursor.lastRowId) : Json(nullptr)},
              {"company_id", companyId}};
    // Rows of several tables can share a stamp and a key; only the table tells them apart. A
    // stored cursor without its table sends the empty name, which comes before every table.
    if (cursor.lastRowId) body["last_table_name"] = cursor.lastTableName.value_or(std::string());
    // The reply is not logged: a large download wrote every row into the log. The engine logs
    // one line per page.
    Json reply = requireObject(
        ServerCall::postForJson({"sync/pull", 200, true, {}, kSyncTimeout}, body, ServerCall::withStatus("Pull failed: ")),
        "Pull");
    requireList(reply, "changes", "Pull");
    return reply;
}

void SyncApi::checkPushSize(std::size_t count) {
    if (count > static_cast<std::size_t>(kMaxPushChanges)) throw AppError("Too many changes in one request");
}

PushResponse SyncApi::pushChanges(const Json& changes, const std::string& companyId, const std::string& deviceId) {
    if (!changes.is_array()) throw AppError("Changes must be a list");
    if (changes.empty()) return {};
    checkPushSize(changes.size());
    Json wire = Json::array();
    for (const Json& change : changes) wire.push_back(SyncChange::forWire(change));
    return pushText(Json{{"company_id", companyId}, {"device_id", deviceId}, {"changes", std::move(wire)}}.dump());
}

PushResponse SyncApi::pushPage(PushBodyText page) {
    if (page.count() == 0) return {};
    checkPushSize(page.count());
    return pushText(page.take());
}

PushResponse SyncApi::pushText(std::string body) {
    // The server's error text, not its whole reply, reaches the sync screen.
    const auto failure = [said = ServerCall::withBody("Sync failed: ")](const HttpResponse& response) {
        AppLogger::i("Push failed: status=" + std::to_string(response.status), kSyncApiCaller);
        return said(response);
    };
    return PushResponse::fromJson(ServerCall::parseJson(
        ServerCall::postText({"sync/push", 200, true, kGzip, kSyncTimeout}, std::move(body), failure).body));
}

Json SyncApi::fullSyncBootstrap(const std::string& companyId) {
    Json reply = requireObject(ServerCall::postForJson({"sync/full/bootstrap", 200, true, kGzip, kDownloadTimeout},
                                                       Json{{"company_id", companyId}},
                                                       ServerCall::withBody("Bootstrap full sync failed: ")),
                               "Bootstrap");
    if (!reply.contains("tables") || !reply["tables"].is_object()) throw AppError("Bootstrap reply has no tables");
    if (!reply.contains("server_time") || !reply["server_time"].is_number_integer()) {
        throw AppError("Bootstrap reply has no server_time");
    }
    return reply;
}

Json SyncApi::fullSyncTable(const std::string& companyId, std::int64_t offset, const std::string& tableName) {
    const Json body{{"company_id", companyId}, {"table_name", tableName}, {"offset", offset}, {"limit", kTablePageSize}};
    Json reply = requireObject(ServerCall::postForJson({"sync/full/table", 200, true, kGzip, kDownloadTimeout}, body,
                                                       ServerCall::withStatus("Full sync table failed: ")),
                               "Full sync table");
    requireList(reply, "rows", "Full sync table");
    return reply;
}

}  // namespace qv
