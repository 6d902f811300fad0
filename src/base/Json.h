#pragma once

#include <nlohmann/json.hpp>

namespace qv {

// The one map/JSON type of the program: rows, record maps, request and reply bodies and sync
// payloads all keep their keys in insertion order, because column and key orders are fixed.
using Json = nlohmann::ordered_json;

}  // namespace qv
