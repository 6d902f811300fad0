#pragma once

#include "base/Json.h"
#include "server/RowStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace qv {

class ClientRowCheck;

// What the rows of one push page need to know of the rows already stored: each row's own stored
// version and company, and whether the rows it refers to are stored. Read once for the page, one
// query per table, and kept current as the page's own rows are stored, so that a row stored early
// in the page counts for the rows after it. Callers hold the database lock for the page's life.
class PushPage {
public:
    PushPage(RowStore& rows, const ClientRowCheck& layout, std::string tenantId, const Json& changes);

    // The stored row, or nothing when the server does not hold it.
    const RowStore::Stored* stored(const std::string& table, const std::string& rowId);
    void noteStored(const std::string& table, const std::string& rowId, std::int64_t syncVersion,
                    const std::optional<std::string>& companyId, const Json& row);

private:
    using Wanted = std::map<std::string, std::set<std::string>>;

    void read(const Wanted& wanted);

    RowStore& rows_;
    std::string tenantId_;
    // Table -> row id -> the stored row; `asked_` holds every (table, id) already read.
    std::map<std::string, std::map<std::string, RowStore::Stored>> stored_;
    std::set<std::pair<std::string, std::string>> asked_;
};

}  // namespace qv
