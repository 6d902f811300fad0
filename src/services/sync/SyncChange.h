#pragma once

#include "base/Json.h"

namespace qv {

// The change record push and pull exchange: one changed row with its key, operation and version.
class SyncChange {
public:
    // The record with its members in wire order; a payload given as JSON text becomes an object.
    static Json forWire(const Json& change);
};

}  // namespace qv
