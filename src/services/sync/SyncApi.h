#pragma once

#include "base/Json.h"
#include "services/settings/PullCursor.h"
#include "services/sync/PushBodyText.h"
#include "services/sync/PushResponse.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Client of the server's four sync endpoints. Stateless: every call is one POST with the stored
// token; a non-200 status or a reply of the wrong shape raises AppError, an unreachable server
// NetworkError. Calls block.
class SyncApi {
public:
    static constexpr int kMaxPushChanges = PushResponse::kMaxRefused;
    static constexpr int kTablePageSize = 400;

    static SyncApi& instance();

    // The changes after the cursor: the reply, holding `changes` (a list) and maybe `has_more`.
    Json pullChanges(const std::string& companyId, const PullCursor& cursor);
    // Sends nothing for an empty list; refuses more than 500 changes before any request.
    PushResponse pushChanges(const Json& changes, const std::string& companyId, const std::string& deviceId);
    // The same for a page already written as text, with the same limits.
    PushResponse pushPage(PushBodyText page);
    // The reply, holding `tables` (name -> {rows}) and `server_time`.
    Json fullSyncBootstrap(const std::string& companyId);
    // The reply, holding `rows` from `offset` on (at most 400) and `has_more`.
    Json fullSyncTable(const std::string& companyId, std::int64_t offset, const std::string& tableName);

private:
    static void checkPushSize(std::size_t count);
    static PushResponse pushText(std::string body);
};

}  // namespace qv
