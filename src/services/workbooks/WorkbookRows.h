#pragma once

#include "base/Json.h"

#include <vector>

namespace qv {

// A sheet as rows of cell values: a text, an integer, a real number or a boolean; a cell
// without a value is the empty text. Every row is as wide as the widest.
using WorkbookRows = std::vector<std::vector<Json>>;

}  // namespace qv
