#pragma once

#include "base/Json.h"
#include "services/sync/TableMeta.h"

#include <string>

namespace qv {

// The change record push and pull exchange: one changed row with its key, operation and version.
class SyncChange {
public:
    // The record of a local row as this machine sends it.
    static Json fromRow(const TableMetaEntry& table, const Json& row, const std::string& deviceId);
    // The record with its members in wire order; a payload given as JSON text becomes an object.
    static Json forWire(const Json& change);
};

}  // namespace qv
