#pragma once

#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

// One page of a list, read on a worker from `offset`; it must own everything it reads.
using PageFetch = std::function<std::vector<Json>(std::int64_t offset)>;

}  // namespace qv
