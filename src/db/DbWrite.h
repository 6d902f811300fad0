#pragma once

#include "db/sync/SyncDirtyMarker.h"

#include <string>
#include <type_traits>
#include <utility>

namespace qv {

// The gate for local writes that must reach the user's other machines: runs the action and, only
// when it succeeds, marks its company for the next sync. It opens no transaction; the action runs
// on the shared connection, opens its own transaction or writes on one it was handed.
class DbWrite {
public:
    // Returns what the action returns; an error of the action passes through unchanged and the
    // company is left unmarked.
    template <typename Action>
    static auto run(const std::string& companyId, Action&& action) -> std::invoke_result_t<Action> {
        if constexpr (std::is_void_v<std::invoke_result_t<Action>>) {
            std::forward<Action>(action)();
            SyncDirtyMarker::instance().markDirty(companyId);
        } else {
            auto result = std::forward<Action>(action)();
            SyncDirtyMarker::instance().markDirty(companyId);
            return result;
        }
    }
};

}  // namespace qv
